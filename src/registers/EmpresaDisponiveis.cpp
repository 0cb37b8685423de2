/*
 * Works out which companies the logged-in user may use and hands the answers to the shell. The
 * rights come from the authorization module, the ids and names from the company lookup; ListaMenu
 * joins the two, and Nomes and TotalEmpresas build on it. ListaMenu also leaves its count in an
 * atomic, the one value here meant for other threads. Instalar() connects these functions to the
 * shell and should run before the shell asks for companies or the user.
 */
#include "registers/EmpresaDisponiveis.h"

#include "data/AppRegistry.h"
#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/TotalEmpresas.h"
#include "registers/DmUsuario.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/PessoaDataClient.h"
#include "registers/UsuarioLookupDataClient.h"
#include "platform/Exception.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/BaseClientConnectionData.h"
#include "shell/ServicosCadastro.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// The last count, for callers off the main thread; unknown reads as more than one.
std::atomic<int>& ultimoTotalEmpresasDisponiveis()
{
    static std::atomic<int> t{-1};
    return t;
}

bool naThreadPrincipalEmpresas()
{
    // Without an application object the answer is false, and TotalEmpresas then uses the stored
    // count.
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The rights of the connection's current user: made again when they belong to another login.
TDmAutorizacao& direitosDoUsuario()
{
    const auto conexao = TBaseClientConnection::Registrada();
    TDmAutorizacao& atual = DmAutorizacao();
    // With no connection, or one that has no user yet, the present rights are kept.
    if (conexao && !conexao->UsuarioID().isEmpty() && atual.UsuarioID() != conexao->UsuarioID()) {
        // After this call the reference atual must not be used, so the module is fetched again.
        // The new one also needs its company source set, as that was given to the old one.
        LiberarDmAutorizacao();
        DmAutorizacao().SetFonteEmpresas(&TEmpresasDisponiveis::TodasEmpresas);
        return DmAutorizacao();
    }
    // A right valid in every company brings every company of the lookup.
    atual.SetFonteEmpresas(&TEmpresasDisponiveis::TodasEmpresas);
    return atual;
}

QString usuarioDasEmpresas()
{
    const QString id = GetParamManager().UserID().toString();
    // The settings' user id comes first; the owner of the rights stands in while the settings have
    // none.
    return id.isEmpty() ? direitosDoUsuario().UsuarioID() : id;
}

// What the usage analytics read of a person.
TDadosPessoa dadosDaPessoa(TDmPessoaClient& p)
{
    TDadosPessoa d;
    d.PessoaID = p.PESSOA_ID->AsString();
    d.Nome = p.NOME->AsString();
    d.RazaoSocial = p.RAZAO_SOCIAL->AsString();
    d.Email = p.EMAIL->AsString();
    d.Telefone = p.Telefone();
    d.PrimeiroNome = p.PrimeiroNome();
    d.UltimoNome = p.UltimoNome();
    d.Sexo = p.Sexo();
    d.CNPJ = p.CNPJ->AsString();
    d.Website = p.WEBSITE->AsString();
    // A null date becomes an invalid QDate, so readers can tell "not filled in" from a real date.
    d.DataNascimento = p.DATA_NASCIMENTO->IsNull() ? QDate() : p.DATA_NASCIMENTO->AsDate();
    d.CadastradoEm = p.CADASTRADO_EM->IsNull() ? QDateTime() : p.CADASTRADO_EM->AsDateTime();
    // The order matters: Locate moves the picture dataset to this person's row, and only then does
    // IMAGEM tell whether this person has a picture.
    d.PossuiImagem = p.cdsImagem->Active() && p.cdsImagem->Locate(u"PESSOA_ID"_s, d.PessoaID) && !p.IMAGEM->IsNull();
    return d;
}

TDmEmpresaLookupClient& lookupEmpresas() { return *GetLookup().Obter<TDmEmpresaLookupClient>(); }

} // namespace

bool TEmpresasDisponiveis::Disponivel(const QString& EmpresaID)
{
    return TodasEmpresas().contains(EmpresaID, Qt::CaseInsensitive);
}

QStringList TEmpresasDisponiveis::TodasEmpresas()
{
    TDmEmpresaLookupClient& lookup = lookupEmpresas();
    QStringList ids;
    TDataSetHelper::ForEach(*lookup.cds, [&] { ids << lookup.EMPRESA_ID->AsString(); });
    return ids;
}

QStringList TEmpresasDisponiveis::EmpresasQueTemAlgumDireito()
{
    TDmAutorizacao& direitos = direitosDoUsuario();
    TQueryDataSet& linhas = direitos.cdsDireitos();
    TField* empresa = &linhas.FieldByName(u"EMPRESA_ID"_s);
    QStringList ids;
    // One id is added per matching right, so a company with three rights appears three times.
    // ListaMenu removes the repeats and the empty ids.
    linhas.ForEachComFiltro([&] { ids << empresa->AsString(); }, &linhas.FieldByName(u"USUARIO_ID"_s), fcEqual,
                            usuarioDasEmpresas());
    return ids;
}

bool TEmpresasDisponiveis::PossuiDireitoSemEmpresa()
{
    TDmAutorizacao& direitos = direitosDoUsuario();
    TQueryDataSet& linhas = direitos.cdsDireitos();
    TField* empresa = &linhas.FieldByName(u"EMPRESA_ID"_s);
    TField* usuario = &linhas.FieldByName(u"USUARIO_ID"_s);
    const QString eu = usuarioDasEmpresas();
    bool achou = false;
    TDataSetHelper::ForEach(linhas, [&](bool& parar) {
        // Each row overwrites achou, so the loop has to stop at the first hit; a later row would
        // set it back to false.
        achou = empresa->IsNull() && usuario->AsString().compare(eu, Qt::CaseInsensitive) == 0;
        parar = achou;
    });
    return achou;
}

QStringList TEmpresasDisponiveis::ListaMenu()
{
    // Full access or a right without a company opens the whole lookup; otherwise only companies
    // named in the user's own rights count.
    const QStringList origem =
        direitosDoUsuario().FullAccess() || PossuiDireitoSemEmpresa() ? TodasEmpresas() : EmpresasQueTemAlgumDireito();
    QStringList ids;
    // The first spelling of an id wins: "B", "a", "" and "A" leave "B" and "a", which the sort
    // then turns into "a", "B".
    for (const QString& id : origem)
        if (!id.isEmpty() && !ids.contains(id, Qt::CaseInsensitive))
            ids << id;
    ids.sort(Qt::CaseInsensitive);
    // Stored on each run so that TotalEmpresas can answer on other threads without touching the
    // datasets.
    ultimoTotalEmpresasDisponiveis() = int(ids.size());
    return ids;
}

QStringList TEmpresasDisponiveis::Nomes()
{
    QStringList nomes;
    for (const QString& id : ListaMenu())
        nomes << Nome(id);
    return nomes;
}

int TEmpresasDisponiveis::TotalEmpresas()
{
    if (!naThreadPrincipalEmpresas()) {
        const int t = ultimoTotalEmpresasDisponiveis().load();
        // The initial -1 means that no menu list has been built yet and is answered as 2; a stored
        // 0 or 1 is returned unchanged.
        return t < 0 ? 2 : t;
    }
    return int(ListaMenu().size());
}

QStringList TEmpresasDisponiveis::Lista(const QString& PermissaoID)
{
    DBHELPERS_ASSERT(!PermissaoID.isEmpty(), u"Permissão não informada."_s);
    TDmAutorizacao& direitos = direitosDoUsuario();
    // A permission held in all companies is answered from the lookup; otherwise the rights module
    // names the companies.
    if (direitos.PermissaoEmTodasEmpresas(PermissaoID))
        return TodasEmpresas();
    return direitos.EmpresasDisponiveis(PermissaoID);
}

bool TEmpresasDisponiveis::Disponivel(const QString& PermissaoID, const QString& EmpresaID)
{
    return Lista(PermissaoID).contains(EmpresaID, Qt::CaseInsensitive);
}

QString TEmpresasDisponiveis::Nome(const QString& EmpresaID)
{
    if (EmpresaID.isEmpty())
        return {};
    TDmEmpresaLookupClient& lookup = lookupEmpresas();
    QVariant v = lookup.cds->Lookup(u"EMPRESA_ID"_s, EmpresaID, u"NOME"_s);
    // A second try in lower case: "AB1" is looked up as given and then as "ab1". An id already in
    // lower case would only repeat the same search.
    if (v.isNull() && EmpresaID != EmpresaID.toLower())
        v = lookup.cds->Lookup(u"EMPRESA_ID"_s, EmpresaID.toLower(), u"NOME"_s);
    return v.isNull() ? QString() : v.toString();
}

QString TEmpresasDisponiveis::NomeEmpresaAtual()
{
    const QString atual = GetParamManager().CompanyID().toString();
    return atual.isEmpty() ? QString() : Nome(atual);
}

QString TEmpresasDisponiveis::ObterIDPrimeiraEmpresa(const QString& PermissaoID)
{
    const QStringList lista = Lista(PermissaoID);
    return lista.isEmpty() ? QString() : lista.first();
}

void TEmpresasDisponiveis::DefinirEmpresaAtual(const QStringList& Empresas)
{
    if (Empresas.isEmpty())
        return;
    TParamManager& params = GetParamManager();
    const bool registrada = params.HasParam(u"UserCompany"_s);
    const QString lembrada = registrada ? params.GetParamValue(u"UserCompany"_s).toString() : QString();
    // With "a" and "b" allowed, a remembered "b" is kept, while a remembered "c" gives way to "a".
    const QString atual = !lembrada.isEmpty() && Empresas.contains(lembrada, Qt::CaseSensitive) ? lembrada : Empresas.first();
    // Written only when the parameter exists and its value changes. Without the parameter the
    // first company is still made current, but nothing is remembered.
    if (registrada && lembrada != atual)
        params.SetParamValue(u"UserCompany"_s, atual);
    params.SetCompanyID(atual);
}

void TEmpresasDisponiveis::Instalar()
{
    TLookup& lookup = GetLookup();
    // The lookup class may be registered already, so it is checked before being added.
    if (!lookup.ClassesRegistradas().contains(&TDmEmpresaLookupClient::staticMetaObject))
        lookup.Registrar<TDmEmpresaLookupClient>();
    TAppRegistry& registro = TAppRegistry::Instance();
    registro.Add<IEmpresaDisponiveis>(std::make_shared<TEmpresasDisponiveis>(), true);
    TServicosCadastro::SetListaMenu(&TEmpresasDisponiveis::ListaMenu);
    TServicosCadastro::SetDefinirEmpresaAtual(&TEmpresasDisponiveis::DefinirEmpresaAtual);
    TServicosCadastro::SetNomeEmpresa(&TEmpresasDisponiveis::Nome);
    TServicosCadastro::SetTotalEmpresas(&TEmpresasDisponiveis::TotalEmpresas);
    TServicosCadastro::SetEmpresasComPermissao(&TEmpresasDisponiveis::Lista);
    TTotalEmpresas::SetProvedor(&TEmpresasDisponiveis::TotalEmpresas);
    // DmUsuario() is called at each request rather than captured, because the module can be freed
    // and made again when another user logs in.
    TServicosCadastro::SetNomeUsuario([] { return DmUsuario().GetUsuarioNome(); });
    TServicosCadastro::SetPessoaUsuarioAtual([]() -> std::optional<TDadosPessoa> {
        TLookup& lookup = GetLookup();
        // The user lookup is optional: unless its class is registered, the shell gets no person
        // and Obter is not called.
        if (!lookup.ClassesRegistradas().contains(&TDmUsuarioLookupDataClient::staticMetaObject))
            return std::nullopt;
        TDmPessoaClient* pessoa = lookup.Obter<TDmUsuarioLookupDataClient>()->UsuarioAtual();
        if (!pessoa || !pessoa->cdsPessoa->Active() || pessoa->cdsPessoa->IsEmpty())
            return std::nullopt;
        return dadosDaPessoa(*pessoa);
    });
    TServicosCadastro::SetPessoaEmpresa([](const QString& EmpresaID) -> std::optional<TDadosPessoa> {
        try {
            return dadosDaPessoa(*TDmEmpresaLookupClient::Pessoa(EmpresaID));
        } catch (const Exception&) {
            return std::nullopt;
        }
    });
}
