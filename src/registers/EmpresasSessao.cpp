/*
 * Answers the shell's questions about companies and the user from the session's rights and direct
 * provider queries, without the shared lookups. ListaMenu takes ids from the rights, or from the
 * server's company list when all are allowed. That list is read once by empresasDoServidor() and
 * also serves Nome; Esquecer() drops it, which is needed before names or companies can be seen
 * afresh. The last menu count is kept in an atomic for other threads.
 */
#include "registers/EmpresasSessao.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/BaseClientConnectionData.h"
#include "shell/ServicosCadastro.h"

#include <QCoreApplication>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using TEmpresasLidas = std::vector<std::pair<QString, QString>>;

// The schema's active companies (id, name), read once; main thread only.
std::optional<TEmpresasLidas>& empresasLidas()
{
    static std::optional<TEmpresasLidas> e;
    return e;
}

// The last count, for callers off the main thread; unknown reads as more than one.
std::atomic<int>& ultimoTotalEmpresas()
{
    static std::atomic<int> t{-1};
    return t;
}

const TEmpresasLidas& empresasDoServidor()
{
    std::optional<TEmpresasLidas>& lidas = empresasLidas();
    // The optional separates "not read yet" from "read, no companies": an empty result is kept and
    // not queried again.
    if (!lidas) {
        TQueryDataSet ds;
        ds.setProviderName(u"dspEmpresaLookup"_s);
        ds.Open();
        // Filled apart and stored only when complete, so an exception while reading leaves nothing
        // cached and the next call starts over.
        TEmpresasLidas r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r.emplace_back(ds.FieldByName(u"EMPRESA_ID"_s).AsString(), ds.FieldByName(u"NOME"_s).AsString());
        lidas = std::move(r);
    }
    return *lidas;
}

// The rights of the connection's current user: made again when they belong to another login.
TDmAutorizacao& direitosDaSessao()
{
    const auto conexao = TBaseClientConnection::Registrada();
    TDmAutorizacao& atual = DmAutorizacao();
    if (conexao && !conexao->UsuarioID().isEmpty() && atual.UsuarioID() != conexao->UsuarioID()) {
        // The reference atual belongs to the released module, so the new one is returned directly.
        LiberarDmAutorizacao();
        return DmAutorizacao();
    }
    return atual;
}

bool empresasNaThreadPrincipal()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

void TEmpresasSessao::Instalar()
{
    TServicosCadastro::SetListaMenu(&TEmpresasSessao::ListaMenu);
    TServicosCadastro::SetDefinirEmpresaAtual(&TEmpresasSessao::DefinirEmpresaAtual);
    TServicosCadastro::SetNomeEmpresa(&TEmpresasSessao::Nome);
    TServicosCadastro::SetNomeUsuario(&TEmpresasSessao::NomeUsuario);
    TServicosCadastro::SetTotalEmpresas([] {
        // Datasets are left alone off the main thread; the last count is returned, or 2 while it
        // is still -1.
        if (!empresasNaThreadPrincipal()) {
            const int t = ultimoTotalEmpresas().load();
            return t < 0 ? 2 : t;
        }
        return int(ListaMenu().size());
    });
}

QStringList TEmpresasSessao::ListaMenu()
{
    TDmAutorizacao& direitos = direitosDaSessao();
    bool todas = direitos.FullAccess();
    QStringList ids;
    if (!todas) {
        const QString usuario = direitos.UsuarioID();
        TQueryDataSet& linhas = direitos.cdsDireitos();
        for (linhas.First(); !linhas.Eof(); linhas.Next()) {
            // The dataset can hold rights of other users, which must not add companies to this
            // user's menu.
            if (linhas.FieldByName(u"USUARIO_ID"_s).AsString().compare(usuario, Qt::CaseInsensitive) != 0)
                continue;
            const QString empresa = linhas.FieldByName(u"EMPRESA_ID"_s).AsString();
            if (empresa.isEmpty())
                todas = true;
            else if (!ids.contains(empresa, Qt::CaseInsensitive))
                ids << empresa;
        }
    }
    if (todas) {
        // Ids gathered from the rights are discarded first, since the full list contains them
        // again and they would appear twice.
        ids.clear();
        for (const auto& e : empresasDoServidor())
            ids << e.first;
    }
    // This sort is case-sensitive, so "B" comes before "a". The order counts: DefinirEmpresaAtual
    // falls back on the first entry of the list it is given.
    ids.sort();
    ultimoTotalEmpresas() = int(ids.size());
    return ids;
}

void TEmpresasSessao::DefinirEmpresaAtual(const QStringList& Empresas)
{
    if (Empresas.isEmpty())
        return;
    TParamManager& params = GetParamManager();
    const QString lembrada =
        params.HasParam(u"UserCompany"_s) ? params.GetParamValue(u"UserCompany"_s).toString() : QString();
    QString atual = Empresas.first();
    for (const QString& e : Empresas)
        if (e.compare(lembrada, Qt::CaseInsensitive) == 0)
            atual = e;
    params.SetCompanyID(atual);
    if (params.HasParam(u"UserCompany"_s) && lembrada != atual)
        params.SetParamValue(u"UserCompany"_s, atual);
}

QString TEmpresasSessao::Nome(const QString& EmpresaID)
{
    for (const auto& e : empresasDoServidor())
        if (e.first.compare(EmpresaID, Qt::CaseInsensitive) == 0)
            return e.second;
    return QString();
}

QString TEmpresasSessao::NomeUsuario()
{
    // Every user has a person record under the user's own id; only an id goes into the condition.
    const QUuid usuario = QUuid::fromString(DmAutorizacao().UsuarioID());
    // Text that is not a UUID parses to a null one, and no query is made for it.
    if (usuario.isNull())
        return QString();
    TQueryDataSet ds;
    ds.setProviderName(u"dspPessoa"_s);
    // The id is written out again from the parsed value, in lower case and without the braces
    // toString() would add by default.
    ds.setWhere(u"#PESSOA_ID# = '%1'"_s.arg(usuario.toString(QUuid::WithoutBraces)));
    ds.Open();
    return ds.IsEmpty() ? QString() : ds.FieldByName(u"NOME"_s).AsString();
}

void TEmpresasSessao::Esquecer()
{
    empresasLidas().reset();
    // Reset together with the list, so other threads read 2 until ListaMenu has counted again.
    ultimoTotalEmpresas() = -1;
}
