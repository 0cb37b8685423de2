/*
 * Answers permission questions from an index held in memory. Each open, refresh or close of the
 * rights dataset runs indexar(), which rebuilds the rows and look-up sets, and the checks read
 * those instead of the dataset. The user id and the full-access flag come from the session, not
 * from the rows, and two scope methods swap that flag for the length of a call. DmAutorizacao()
 * creates the shared instance on first use and registers it, and LiberarDmAutorizacao() frees it.
 */
#include "shell/AutorizacaoDataClient.h"

#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "data/Refresher.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "shell/BaseClientConnectionData.h"

using namespace Qt::StringLiterals;

namespace {

const QString MensagemSemPermissao = u"Você não tem permissão para executar esta tarefa."_s;

TSessaoAutorizacao sessaoDaConexao()
{
    const auto conn = TAppRegistry::Instance().Get<IClientConnection>();
    const auto* base = dynamic_cast<const TBaseClientConnection*>(conn.get());
    Q_ASSERT_X(base, "TDmAutorizacao", "the registered connection carries no session");
    // Where the assertion is compiled out, a connection of another type, or none, gives an empty
    // user id without full access.
    if (!base)
        return {};
    return {base->UsuarioID(), base->AcessoTotal()};
}

// Restores a flag when the scope ends, also by an exception.
class TRestaurar
{
public:
    // The value to restore is passed in, not read from the flag, so the caller decides what the
    // scope leaves behind.
    TRestaurar(bool& alvo, bool valor) : m_alvo(alvo), m_valor(valor) {}
    ~TRestaurar() { m_alvo = m_valor; }
    TRestaurar(const TRestaurar&) = delete;
    TRestaurar& operator=(const TRestaurar&) = delete;

private:
    bool& m_alvo;
    bool m_valor;
};

} // namespace

QStringList TDmAutorizacao::ProvidersDosDireitos()
{
    return {u"dspGrupoUsuario"_s, u"dspUsuarioPorGrupo"_s, u"dspDireito"_s};
}

TDmAutorizacao::TDmAutorizacao(QObject* AOwner, TFonteSessao FonteSessao, std::shared_ptr<IClientConnection> Conexao,
                               TRefresher* Refresher)
    : TCustomDM(AOwner), FFonteSessao(FonteSessao ? std::move(FonteSessao) : TFonteSessao(sessaoDaConexao)),
      FRefresher(Refresher ? Refresher : &TRefresher::Instance())
{
    setObjectName(u"DmAutorizacao"_s);
    FCdsDireitos = AddDataSet<TQueryDataSet>(u"cdsDireitos"_s);
    TQueryDataSet& ds = *FCdsDireitos;
    ds.setProviderName(u"dspDireitos"_s);
    ds.RefreshProviders() = ProvidersDosDireitos();
    if (Conexao)
        ds.setClientConnection(std::move(Conexao));
    FEmpresaID = ds.CreateField(u"EMPRESA_ID"_s, TFieldType::ftString, 36);
    FDireitoID = ds.CreateField(u"DIREITO_ID"_s, TFieldType::ftString, 36);
    FUsuarioID = ds.CreateField(u"USUARIO_ID"_s, TFieldType::ftString, 36);
    FAcessoTotal = ds.CreateField(u"ACESSO_TOTAL"_s, TFieldType::ftString, 1);
    // However the rows were re-read (here or by the refresher), the look-ups follow them.
    ds.AfterOpen = [this](TDataSet&) { indexar(); };
    ds.AfterRefresh = [this](TDataSet&) { indexar(); };
    ds.AfterClose = [this](TDataSet&) { indexar(); };
    AfterConstruction();

    FGruposAlterados = TNotificationService::Instance().Subscribe(MsgGruposUsuarioAlterados, [this](QObject*) {
        Recarregar();
    });
    FRefresher->Adicionar(&FRefreshDireitos);
    // Comes after the handlers are installed: the open has to reach indexar(), or the look-ups
    // would stay empty.
    CarregarPermissoes();
}

TDmAutorizacao::~TDmAutorizacao()
{
    // The refresher holds the address of a member of this object, so it must let go before that
    // member is destroyed.
    FRefresher->Remover(&FRefreshDireitos);
    FGruposAlterados.Reset();
    // The events point at this object: none may run while the dataset goes.
    FCdsDireitos->AfterOpen = nullptr;
    FCdsDireitos->AfterRefresh = nullptr;
    FCdsDireitos->AfterClose = nullptr;
}

// Overwrites a flag set earlier through SetFullAccess. Recarregar() renews the rows alone and
// leaves the flag and the user id as they are.
void TDmAutorizacao::CarregarPermissoes()
{
    FCdsDireitos->Open();
    const TSessaoAutorizacao sessao = FFonteSessao();
    FFullAccess = sessao.AcessoTotal;
    GetParamManager().SetUserID(sessao.UsuarioID);
}

void TDmAutorizacao::Recarregar()
{
    if (FCdsDireitos->CanRefresh())
        FCdsDireitos->Refresh();
}

QString TDmAutorizacao::UsuarioID() const { return GetParamManager().UserID().toString(); }

// The separator keeps neighbouring parts apart: without it ("ab", "c") and ("a", "bc") would give
// the same key. A key of two parts ends in a separator, since c is then empty.
QString TDmAutorizacao::chave(const QString& a, const QString& b, const QString& c)
{
    return a + u'\x1f' + b + u'\x1f' + c;
}

void TDmAutorizacao::indexar()
{
    // Cleared before the Active() test, so a closed dataset leaves no rights behind.
    FLinhas.clear();
    FDireitos.clear();
    FAcessosTotais.clear();
    FUsuarioDireito.clear();
    FUsuarioAcessoTotal.clear();
    TQueryDataSet& ds = *FCdsDireitos;
    if (!ds.Active())
        return;
    FLinhas.reserve(size_t(ds.RecordCount()));
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // A null company and an empty one both mean every company.
        TLinha l{FEmpresaID->AsString(), FUsuarioID->AsString(), FDireitoID->AsString(),
                 FAcessoTotal->AsString() == u"1"_s};
        // One row can feed both groups of sets. A row for user U1 and right D1 without a company
        // is stored under an empty first part, and the checks find it by asking with an empty
        // company.
        if (!l.Direito.isEmpty()) {
            FDireitos.insert(chave(l.Empresa, l.Usuario, l.Direito));
            FUsuarioDireito.insert(chave(l.Usuario, l.Direito));
        }
        if (l.AcessoTotal) {
            FAcessosTotais.insert(chave(l.Empresa, l.Usuario));
            FUsuarioAcessoTotal.insert(l.Usuario);
        }
        // Moved last, because the keys above are built from l.
        FLinhas.push_back(std::move(l));
    }
    ds.First();
}

bool TDmAutorizacao::temDireito(const QString& empresa, const QString& usuario, const QString& direito) const
{
    return FDireitos.contains(chave(empresa, usuario, direito));
}

bool TDmAutorizacao::temAcessoTotal(const QString& empresa, const QString& usuario) const
{
    return FAcessosTotais.contains(chave(empresa, usuario));
}

bool TDmAutorizacao::HasPermission(const QString& PermissionID, const QString& UsuarioID, const QString& EmpresaID)
{
    // The hashed look-ups match exact text, case included, so the form returned here has to be the
    // one the rows carry.
    const QString id = NormalizarGUID(PermissionID);
    // The flag belongs to the session's user; a question about someone else is decided by the
    // steps below.
    if (FFullAccess && UsuarioID == this->UsuarioID())
        return true;
    // Tested ahead of the rows, so these ids are granted even when no rights are loaded.
    if (FDoNotRequirePermission.contains(id, Qt::CaseInsensitive))
        return true;
    if (FLinhas.empty())
        return false;
    // Each right is looked up twice, for the company asked and for the empty one that stands for
    // all companies.
    if (temAcessoTotal(EmpresaID, UsuarioID) || temAcessoTotal(QString(), UsuarioID))
        return true;
    return temDireito(QString(), UsuarioID, id) || temDireito(EmpresaID, UsuarioID, id);
}

// The second argument is a company here, but a user in the overload with three arguments.
bool TDmAutorizacao::HasPermission(const QString& PermissionID, const QString& EmpresaID)
{
    // If the parameter manager has no current company either, the text stays empty and only rights
    // valid in every company count.
    const QString empresa = EmpresaID.isEmpty() ? GetParamManager().CompanyID().toString() : EmpresaID;
    return HasPermission(PermissionID, UsuarioID(), empresa);
}

void TDmAutorizacao::CheckPermission(const QString& PermissionID, const QString& EmpresaID)
{
    if (HasPermission(PermissionID, EmpresaID))
        return;
    // The '=' belongs to the prefix, so an id that merely begins with this one does not match.
    // Just the prefix is cut off: "ID=a=b" shows "a=b".
    const QString prefixo = NormalizarGUID(PermissionID) + u'=';
    for (const QString& linha : std::as_const(FPermissionMessages))
        if (linha.startsWith(prefixo, Qt::CaseInsensitive))
            throw EValidationError(linha.mid(prefixo.size()));
    throw EValidationError(MensagemSemPermissao);
}

bool TDmAutorizacao::PermissaoEmTodasEmpresas(const QString& PermissaoID)
{
    const QString usuario = UsuarioID();
    return FFullAccess || temAcessoTotal(QString(), usuario) || temDireito(QString(), usuario, NormalizarGUID(PermissaoID));
}

bool TDmAutorizacao::PermissaoEmQualquerEmpresa(const QString& PermissaoID)
{
    // Whoever holds it everywhere holds it somewhere.
    const QString usuario = UsuarioID();
    // These two sets are keyed without the company, which saves a walk through the rows.
    return PermissaoEmTodasEmpresas(PermissaoID) || FUsuarioAcessoTotal.contains(usuario) ||
           FUsuarioDireito.contains(chave(usuario, NormalizarGUID(PermissaoID)));
}

QStringList TDmAutorizacao::todasEmpresas() const
{
    if (FFonteEmpresas)
        return FFonteEmpresas();
    QStringList r;
    for (const TLinha& l : FLinhas)
        if (!l.Empresa.isEmpty() && !r.contains(l.Empresa))
            r << l.Empresa;
    return r;
}

QStringList TDmAutorizacao::EmpresasDisponiveis(const QString& PermissaoID)
{
    const QString id = NormalizarGUID(PermissaoID);
    const QString usuario = UsuarioID();
    QStringList r;
    auto adicionar = [&r](const QString& empresa) {
        if (!r.contains(empresa))
            r << empresa;
    };
    for (const TLinha& l : FLinhas) {
        if (l.Usuario != usuario || !(l.AcessoTotal || l.Direito == id))
            continue;
        // Duplicates are dropped as they arrive: a row for E2 followed by one without a company,
        // with E1 and E2 existing, gives E2, E1.
        if (l.Empresa.isEmpty()) {
            for (const QString& e : todasEmpresas())
                adicionar(e);
        } else {
            adicionar(l.Empresa);
        }
    }
    return r;
}

void TDmAutorizacao::ExecuteWithFullAccess(const std::function<void()>& AMethod)
{
    if (FExecutandoComAcessoTotal) {
        AMethod();
        return;
    }
    // Saved before the flag is raised, since ExecutarComPermissoesOriginais() reads the user's own
    // access from here.
    FOldFullAccess = FFullAccess;
    // Both restorers stand before the assignments, so an exception from AMethod also undoes them.
    // This one restores false because a call inside a running scope has already returned above.
    const TRestaurar escopo(FExecutandoComAcessoTotal, false);
    const TRestaurar acesso(FFullAccess, FOldFullAccess);
    FExecutandoComAcessoTotal = true;
    FFullAccess = true;
    AMethod();
}

void TDmAutorizacao::ExecutarComPermissoesOriginais(const std::function<void()>& Proc)
{
    if (!FExecutandoComAcessoTotal) {
        Proc();
        return;
    }
    // Restores the value found on entry. For a user without full access the flag goes from true to
    // false while Proc runs, then back to true for the rest of the outer scope.
    const TRestaurar acesso(FFullAccess, FFullAccess);
    FFullAccess = FOldFullAccess;
    Proc();
}

void TDmAutorizacao::AddPermissionMessage(const QString& MessagePair) { FPermissionMessages.append(MessagePair); }

void TDmAutorizacao::AdicionarPermissaoNaoRequerida(const QString& PermissionID)
{
    // Stored in the form HasPermission() searches for.
    FDoNotRequirePermission.append(NormalizarGUID(PermissionID));
}

namespace {

// Frees the service at program end if LiberarDmAutorizacao() has not done so; deleting a null
// pointer does nothing.
struct TInstancia
{
    TDmAutorizacao* dm = nullptr;
    ~TInstancia() { delete dm; }
};

TInstancia& instancia()
{
    // The services it unsubscribes from at the end must outlive it: touched first, they are
    // destroyed after it.
    TNotificationService::Instance();
    TAppRegistry::Instance();
    TRefresher::Instance();
    static TInstancia i;
    return i;
}

} // namespace

TDmAutorizacao& DmAutorizacao()
{
    TInstancia& i = instancia();
    if (!i.dm) {
        // Owned by the local pointer until both registrations are done. If loading the rights
        // throws, i.dm stays null and the next call tries again.
        auto dm = std::make_unique<TDmAutorizacao>();
        TAppRegistry::Instance().AddComponent<IAutorizacao>(dm.get(), true);
        TAppRegistry::Instance().AddComponent<IPermissoesNaoRequeridas>(dm.get(), true);
        i.dm = dm.release();
    }
    return *i.dm;
}

void LiberarDmAutorizacao()
{
    TInstancia& i = instancia();
    delete i.dm;
    // Without this the next DmAutorizacao() would return a dead object, and the destructor of
    // TInstancia would delete it twice.
    i.dm = nullptr;
}
