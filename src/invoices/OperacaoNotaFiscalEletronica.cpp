/*
 * Wraps one run of the electronic invoice engine. The constructor obtains an engine bound to the
 * caller's invoice module, derived classes hand over the events and start the run, and the
 * engine's result is then turned into a message or an exception. The invoice module is held by
 * reference and must outlive the operation. Permission checks and usage counting are static, so
 * they can be used without an engine.
 */
#include "invoices/OperacaoNotaFiscalEletronica.h"

#include "data/Analytics.h"
#include "data/AutorizacaoIntf.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalDataClient.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/IntegradorAnalytics.h"

using namespace Qt::StringLiterals;

namespace {

struct TDestinoAnalyticsNF
{
    // Neither pointer is owned: whoever sets them keeps the objects alive until they are replaced
    // or reset to null.
    TAnalytics* Analytics = nullptr;
    TIntegradorAnalytics* Integrador = nullptr;
};

TDestinoAnalyticsNF& destinoAnalyticsNF()
{
    // One instance for the whole program, created at first use, so a destination set once applies
    // to every later count.
    static TDestinoAnalyticsNF d;
    return d;
}

} // namespace

TOperacaoNotaFiscalEletronica::TOperacaoNotaFiscalEletronica(TDmNotaFiscal& NotaFiscal) : FNotaFiscal(NotaFiscal)
{
    const auto fabrica = INotaFiscalEletronicaFabrica::Registrada();
    // No registered factory and a factory that returns no engine are refused with the same
    // message, so FNFE is never null once construction succeeds.
    if (!fabrica)
        throw EValidationError(u"Emissão de NFS-e indisponível nesta instalação."_s);
    FNFE = fabrica->Criar(&FNotaFiscal);
    if (!FNFE)
        throw EValidationError(u"Emissão de NFS-e indisponível nesta instalação."_s);
}

TOperacaoNotaFiscalEletronica::~TOperacaoNotaFiscalEletronica() = default;

void TOperacaoNotaFiscalEletronica::VerificarPermissaoEmitir(TDmNotaFiscal& NotaFiscal)
{
    NotaFiscal.Autorizacao()->CheckPermission(QString::fromLatin1(TDmNotaFiscal::PermissaoEmitirNFSe), QString());
}

void TOperacaoNotaFiscalEletronica::ExecutarComAcessoTotal(TDmNotaFiscal& NotaFiscal, const std::function<void()>& Metodo)
{
    // Full access exists only in this concrete authorization class; with another implementation
    // the method runs under the rights in force.
    if (auto* autorizacao = dynamic_cast<TDmAutorizacao*>(NotaFiscal.Autorizacao().get()))
        autorizacao->ExecuteWithFullAccess(Metodo);
    else
        Metodo();
}

void TOperacaoNotaFiscalEletronica::RegistrarNotasEmitidas(const QString& Cidade, const QString& Detalhes, int Quantidade,
                                                           const QString& EmpresaID)
{
    // Each destination falls back on its own, so replacing one leaves the other at the program's
    // default. Three invoices in one call are sent as a single event with quantity 3, not as three
    // events.
    const TDestinoAnalyticsNF& d = destinoAnalyticsNF();
    (d.Analytics ? *d.Analytics : GetAnalytics()).TrackEvent(u"Notas Emitidas"_s, Cidade, Quantidade, Detalhes);
    (d.Integrador ? *d.Integrador : TIntegradorAnalytics::Instance())
        .RegistrarEventoContadorUsuarioEmpresa(EmpresaID, TEventosAnalytics::notas_emitidas, Quantidade);
}

void TOperacaoNotaFiscalEletronica::DefinirAnalytics(TAnalytics* Analytics, TIntegradorAnalytics* Integrador)
{
    destinoAnalyticsNF() = {Analytics, Integrador};
}

void TOperacaoNotaFiscalEletronica::ConfigurarEventosNFE()
{
    INotaFiscalEletronica& nfe = *FNFE;
    // The callbacks are copied: one assigned to this object after this call does not reach the
    // engine.
    nfe.OnAtualizarProgresso = OnAtualizarProgresso;
    nfe.OnAtualizarMensagemProgresso = OnAtualizarMensagemProgresso;
    nfe.OnMensagemProgresso = OnMensagemProgresso;
    nfe.OnLoteGerado = OnLoteGerado;
    // The outcome is told here, with this operation's own success text.
    nfe.OnExibirMensagem = nullptr;
}

QString TOperacaoNotaFiscalEletronica::ObterMensagemSucesso() const { return u"Operação concluída com sucesso."_s; }

void TOperacaoNotaFiscalEletronica::ExibirResultadoOperacao()
{
    // Partial success still counts as an outcome to show, while a failure or a run without any
    // result leaves the switch and raises the exception.
    switch (FNFE->ResultadoOperacao()) {
    case TResultadoOperacaoNFE::roSucesso:
        ExibirMensagem(ObterMensagemSucesso());
        return;
    case TResultadoOperacaoNFE::roSucessoComFalhas:
        ExibirMensagem(u"Operação concluída, mas algumas notas não foram processadas."_s);
        return;
    case TResultadoOperacaoNFE::roFalha:
    case TResultadoOperacaoNFE::roNenhum:
        break;
    }
    throw EValidationError(u"Operação não concluída, existem notas inválidas."_s);
}

void TOperacaoNotaFiscalEletronica::ExibirMensagem(const QString& Texto) const
{
    // Calling an empty std::function would throw, so a caller that sets no callback simply gets no
    // message.
    if (OnExibirMensagem)
        OnExibirMensagem(Texto);
}

void TOperacaoNotaFiscalEletronica::MensagemProgresso(const QString& Texto) const
{
    if (OnMensagemProgresso)
        OnMensagemProgresso(Texto);
}
