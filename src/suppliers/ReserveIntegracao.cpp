/*
 * Describes the Reserve portal integration and builds its default export address from a host
 * shared by the whole process, guarded by a mutex.
 */
#include "suppliers/ReserveIntegracao.h"

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

struct THostReserve
{
    std::mutex m;
    // The environment is read once, on first use; DefinirHost then replaces that value, and an
    // empty host leads to the placeholder address.
    QString host = QString::fromLocal8Bit(qgetenv("ZINVO_RESERVE_HOST"));
};

THostReserve& hostReserve()
{
    static THostReserve h;
    return h;
}

} // namespace

void TReserveIntegracao::DefinirHost(const QString& Host)
{
    std::lock_guard lock(hostReserve().m);
    hostReserve().host = Host;
}

QString TReserveIntegracao::URLPadraoExportacao()
{
    std::lock_guard lock(hostReserve().m);
    // Without a configured host the address names none that resolves: the user fills it in.
    const QString host = hostReserve().host.isEmpty() ? u"reserve.invalid"_s : hostReserve().host;
    return u"https://"_s + host + u"/v3/migracao.aspx"_s;
}

TReserveIntegracao::TReserveIntegracao()
{
    setFornecedorID(ID);
    setFornecedorCNPJ(u"07076265000112"_s);
    setNome(u"Reserve"_s);
    DmIntegracaoClass = u"TDmReserveIntegracao"_s;
    setUsuarioSenhaRequeridos(false);
    // The address is worked out at construction, so DefinirHost must run before the descriptor is
    // created to affect it.
    setURLPadrao(URLPadraoExportacao());
    setURIAjudaTelaImportacao(URIAjuda);
    TelaCadastroIntegracao.AdicionarCampo(u"agency_pin"_s, u"PIN Agência"_s, QString(), TTipoCampo::tcTexto);
    TelaCadastroIntegracao.URIAjuda = URIAjuda;
}
