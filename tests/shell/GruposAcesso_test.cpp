#ifdef ZINVO_HAS_LOCAL_SERVER

#include "../forms/FormsTestSupport.h"
#include "ConexaoLocalTestSupport.h"
#include "LocalTestServer.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/NotificationService.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ContaGrupoUsuarioDataClient.h"
#include "shell/ContasLookupIntf.h"
#include "shell/DireitoDataClient.h"
#include "shell/GrupoUsuarioDataClient.h"
#include "shell/LookupPorNome.h"
#include "shell/ServicosCadastro.h"
#include "shell/UsuarioPorGrupoDataClient.h"

#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/EditItemLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/ClientDataSet.h"
#include "shell/ModuleManager.h"
#include "shell/DataModulePermissionManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/VisualModule.h"
#include "shell/VisualModulePermission.h"
#include "shell/ui/ArvoreDireitos.h"
#include "shell/ui/CatalogoModulos.h"
#include "shell/ui/GrupousuarioModuleClient.h"
#include "shell/ui/EmpresaSelecaoFrame.h"
#include "shell/ui/GrupoUsuarioMan.h"
#include "shell/ui/UsuarioEmpresaSelecao.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QTest>
#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Stand-ins of the registers' users and companies lookups and of the finance accounts lookup,
// over the demo rows; the access groups find them by class name.
namespace gruposacesso {

// Gives the access groups their account list through IContasLookup, so they can open it and narrow
// it by company without knowing this class.
class TDmConta : public TCustomDM, public IContasLookup
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmConta(QObject* owner = nullptr) : TCustomDM(owner)
    {
        m_cds = AddDataSet(u"cdsContaLookup"_s);
        m_cds->setProviderName(u"dspContaLookup"_s);
        TField* id = m_cds->CreateField(u"CONTA_ID"_s, TFieldType::ftString, 36);
        // Kept as a member because FiltrarContasEmpresas filters on this column.
        m_empresa = m_cds->CreateField(u"EMPRESA_ID"_s, TFieldType::ftString, 36);
        m_cds->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50)->setDisplayLabel(u"Descrição"_s);
        m_cds->CreateField(u"TIPO"_s, TFieldType::ftString, 3);
        m_cds->setPKField(id);
        SetDataSet(m_cds);
        setSomenteCloneLookup(true);
    }
    // May be called repeatedly: an already open data set is left as it is, so its rows and
    // position survive.
    void OpenLookups() override
    {
        if (!m_cds->Active())
            m_cds->Open();
    }
    TQueryDataSet* cdsContaLookup() const override { return m_cds; }
    void FiltrarContasEmpresas(const QStringList& Empresas) override { m_cds->FilterByList(m_empresa, Empresas); }

private:
    TQueryDataSet* m_cds;
    TField* m_empresa;
};

// Lists users by reading the persons' provider and keeping the rows that have a user id, since a
// person need not be a user.
class TDmUsuarioLookupDataClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmUsuarioLookupDataClient(QObject* owner = nullptr) : TCustomDM(owner)
    {
        cds = AddDataSet(u"cds"_s);
        cds->setProviderName(u"dspPessoa"_s);
        m_id = cds->CreateField(u"USUARIO_ID"_s, TFieldType::ftString, 36);
        cds->CreateField(u"NOME"_s, TFieldType::ftString, 50)->setDisplayLabel(u"Nome"_s);
        m_id->setVisible(false);
        cds->setPKField(m_id);
        SetDataSet(cds);
    }
    void OpenLookups() override
    {
        if (cds->Active())
            return;
        // Old conditions are dropped before the new one is added, so reopening after a close does
        // not pile up the same condition again.
        cds->ClearConditions();
        cds->AddCondition(m_id, qcIsNotNull);
        cds->Open();
    }
    // Public because others bind to it directly: the persons' repository below uses it as the list
    // source of its user item.
    TQueryDataSet* cds;

private:
    TField* m_id;
};

// The companies' counterpart of the lookups above, with just the key and the name.
class TDmEmpresaLookupClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmEmpresaLookupClient(QObject* owner = nullptr) : TCustomDM(owner)
    {
        cds = AddDataSet(u"cds"_s);
        cds->setProviderName(u"dspEmpresaLookup"_s);
        cds->setPKField(cds->CreateField(u"EMPRESA_ID"_s, TFieldType::ftString, 36));
        cds->CreateField(u"NOME"_s, TFieldType::ftString, 50);
        SetDataSet(cds);
    }
    void OpenLookups() override
    {
        if (!cds->Active())
            cds->Open();
    }
    TQueryDataSet* cds;
};

// The persons' repository of editor kinds: its user item over the users stand-in.
class TDmPessoaRepositorio : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmPessoaRepositorio(QObject* owner = nullptr) : TCustomDM(owner)
    {
        // The repository owns the item, and the editor recognises it by the object name. The list
        // source belongs to the shared users lookup, which therefore has to be registered before
        // this class is instantiated.
        auto* item = new TEditItemLookupComboBox(this);
        item->setObjectName(TFormGrupoUsuarioMan::NomeItemUsuario());
        item->Properties().ListSource = GetLookup().Obter<TDmUsuarioLookupDataClient>()->cds;
        item->Properties().KeyFieldName = u"USUARIO_ID"_s;
        item->Properties().ListFieldNames = {u"NOME"_s};
    }
};

} // namespace gruposacesso

namespace {

// These ids name rows of the demo data and are written in lower case without braces, the form
// stored in the tables. Changing one here without the demo rows breaks the SQL comparisons.
const QString GaEmpresaCentral = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString GaEmpresaPraia = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;
const QString GaContaMatriz = u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01"_s;
const QString GaContaPraia = u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e03"_s;
const QString GaGrupoVendas = u"b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d02"_s;
const QString GaUsuarioDiego = u"e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02"_s;
const QString GaUsuarioCarla = u"e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a01"_s;
const QString GaUsuarioElisa = u"e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a03"_s;
const QString GaDireitoPessoas = u"b1c96ce9-2acd-438e-9f6c-d038bf6df411"_s;
const QString GaDireitoVendas = u"86847829-6ac9-4fbc-84d5-ef0093dee800"_s;
const QByteArray GaSenha = "senha-grupos-1";

// Builds a name such as "ga_<run>_1", where the run part is the start time in base 36 and the
// number grows with each call. Tests leave users and groups behind in the database, so names must
// not repeat within a run or between runs.
QString gaMarca(const QString& prefixo)
{
    static const QString run = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    static int n = 0;
    return prefixo + u'_' + run + u'_' + QString::number(++n);
}

// Returns the first column of the first row as text. A failed query, no rows and NULL all give an
// empty string, so an expected value should be non-empty to prove anything. Each call opens its
// own connection and so sees only committed data.
QString gaValor(const QByteArray& sql)
{
    auto db = PgTestCluster::instance().connect();
    const auto r = PgTestCluster::exec(db.get(), "SET search_path TO demo, public; " + sql);
    if (!r || PQntuples(r.get()) == 0 || PQgetisnull(r.get(), 0, 0))
        return {};
    return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
}

// An empty result means the call was accepted. Only EValidationError is turned into text; any
// other exception passes through and fails the test.
QString gaRecusa(const std::function<void()>& chamada)
{
    try {
        chamada();
    } catch (const EValidationError& e) {
        return e.message();
    }
    return {};
}

// The shared instances of the stand-ins go, so the next test reads them afresh.
void gaLiberarLookups()
{
    // Removing an instance changes the list being walked, so the inner loop stops after each
    // removal and the search starts again. It ends with a pass that finds nothing. The namespace
    // prefix keeps lookups of the real program out of it.
    for (bool achou = true; achou;) {
        achou = false;
        for (const auto& i : GetLookup().Instancias())
            if (QByteArrayView(i->metaObject()->className()).startsWith("gruposacesso::")) {
                GetLookup().Remover(i.get());
                achou = true;
                break;
            }
    }
}

// Logged in to the demo customer, with the stand-in lookups registered; a user of its own per
// test (full access in the token, or none and the rights of his groups).
class GruposAcesso : public testing::Test
{
protected:
    void SetUp() override
    {
        // The check comes before anything is changed, which is why TearDown can return at once for
        // a skipped test.
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        // Company and user live in the global parameter manager, so their old values are saved
        // here and restored in TearDown.
        m_empresaAntes = GetParamManager().CompanyID();
        m_usuarioAntes = GetParamManager().UserID();
        GetLookup().Registrar<gruposacesso::TDmConta>();
        GetLookup().Registrar<gruposacesso::TDmUsuarioLookupDataClient>();
        GetLookup().Registrar<gruposacesso::TDmEmpresaLookupClient>();
        GetParamManager().SetCompanyID(GaEmpresaCentral);
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        gaLiberarLookups();
        LiberarDmAutorizacao();
        TServicosCadastro::Limpar();
        // Only entrar() creates a connection. A test that never logs in has nothing to remove from
        // the registry.
        if (m_conn)
            TAppRegistry::Instance().Remove<IClientConnection>();
        GetParamManager().SetCompanyID(m_empresaAntes);
        GetParamManager().SetUserID(m_usuarioAntes);
    }

    // A new user of the demo customer, logged in; the connection is the process's.
    QString entrar(bool acessoTotal)
    {
        const QString login = gaMarca(u"ga"_s);
        const QString uid = LocalTestServer::instance().server().createUser(login, GaSenha, u"demo"_s, acessoTotal);
        m_conn = std::make_shared<TClientConnectionRest>();
        ConectarLocal(*m_conn, login, GaSenha);
        TAppRegistry::Instance().Add<IClientConnection>(m_conn, true);
        // The own-access checks compare members with this id, so it must be the user just created
        // and not the one from the previous test.
        GetParamManager().SetUserID(uid);
        return uid;
    }
    // A group of its own, straight into the database, with the user in it for a company.
    static QString agrupar(const QString& usuario, const QString& empresa, bool acessoTotal, const QStringList& direitos = {})
    {
        // One generated text serves as both id and name, which lets the caller use the return
        // value for either.
        const QByteArray g = gaMarca(u"g"_s).toUtf8();
        QByteArray text = "SET search_path TO demo; INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES ('" +
                          g + "', '" + g + "', '" + (acessoTotal ? "1" : "0") + "'); ";
        for (const QString& d : direitos)
            text += "INSERT INTO direito (direito_id, grupo_usuario_id) VALUES ('" + d.toUtf8() + "', '" + g + "'); ";
        text += "INSERT INTO usuario_por_grupo (usuario_id, grupo_usuario_id, empresa_id) VALUES ('" + usuario.toUtf8() +
                "', '" + g + "', '" + empresa.toUtf8() + "')";
        // The group, its rights and the membership go in one batch. The temporary connection lives
        // until the end of this statement, which covers the whole exec.
        PgTestCluster::exec(PgTestCluster::instance().connect().get(), text);
        return QString::fromUtf8(g);
    }
    // The details are fetched separately after the group itself. Without FetchDetails the rights,
    // members and accounts would not be loaded for the caller. The caller owns the returned
    // module.
    static std::unique_ptr<TDmGrupoUsuario> abrirGrupo(const QString& id)
    {
        std::unique_ptr<TDmGrupoUsuario> dm(TCustomDM::Criar<TDmGrupoUsuario>());
        dm->cdsGrupoUsuario->GetRecordByPK(id);
        dm->cdsGrupoUsuario->FetchDetails();
        return dm;
    }
    // Hands back a group that is still being inserted: the caller fills in the details and posts
    // it when needed. On the way it checks that a new group starts without full access.
    static std::unique_ptr<TDmGrupoUsuario> novoGrupo(const QString& nome, const QString& acessoTotal = u"0"_s)
    {
        std::unique_ptr<TDmGrupoUsuario> dm(TCustomDM::Criar<TDmGrupoUsuario>());
        dm->cdsGrupoUsuario->OpenEmpty();
        dm->cdsGrupoUsuario->Append();
        EXPECT_EQ(dm->ACESSO_TOTAL->AsString(), u"0"_s);
        dm->NOME->setAsString(nome);
        dm->ACESSO_TOTAL->setAsString(acessoTotal);
        // Opens the details for the new group, so that rights, members and accounts can be added
        // before the group has been saved.
        dm->cdsGrupoUsuario->FetchDetails();
        return dm;
    }

    std::shared_ptr<TClientConnectionRest> m_conn;
    QVariant m_empresaAntes, m_usuarioAntes;
};

TEST_F(GruposAcesso, OGrupoGravaDireitosMembrosEContasNumaChamadaEAvisaOsDireitos)
{
    entrar(true);
    const QString nome = gaMarca(u"Grupo"_s);
    auto dm = novoGrupo(nome);
    TQueryDataSet& direitos = *dm->Direitos()->cdsDireito;
    // Each right is a detail row of its own, so it takes its own Append and Post.
    for (const QString& d : {GaDireitoPessoas, GaDireitoVendas}) {
        direitos.Append();
        dm->Direitos()->DIREITO_ID->setAsString(d);
        direitos.Post();
    }
    // Localizar finds the same right by its bare lower-case id and by the upper-case form in
    // braces that the modules use.
    EXPECT_TRUE(dm->Direitos()->Localizar(GaDireitoVendas));
    EXPECT_TRUE(dm->Direitos()->Localizar(u"{"_s + GaDireitoVendas.toUpper() + u"}"_s));
    EXPECT_FALSE(dm->Direitos()->Localizar(u"00000000-0000-4000-a000-000000000009"_s));
    // Membership is unique per pair of company and user. The same user enters twice for two
    // companies, while repeating the second pair returns false and leaves the count at 2.
    EXPECT_TRUE(dm->UsuarioGrupo()->Adicionar(GaEmpresaCentral, GaUsuarioDiego));
    EXPECT_TRUE(dm->UsuarioGrupo()->Adicionar(GaEmpresaPraia, GaUsuarioDiego));
    EXPECT_FALSE(dm->UsuarioGrupo()->Adicionar(GaEmpresaPraia, GaUsuarioDiego));
    EXPECT_EQ(dm->UsuarioGrupo()->cdsUsuarioPorGrupo->RecordCount(), 2);
    dm->Contas()->cds->Append();
    dm->Contas()->CONTA_ID->setAsString(GaContaMatriz);
    dm->Contas()->cds->Post();
    // The description comes from the module's own clone of the accounts lookup.
    EXPECT_EQ(dm->Contas()->DESCRICAO->AsString(), u"Banco do Brasil - Matriz"_s);
    dm->cdsGrupoUsuario->Post();

    int avisos = 0;
    QObject* remetente = nullptr;
    // Subscribed before the save, so the notification sent during ApplyUpdates is counted.
    auto assinatura = TNotificationService::Instance().Subscribe(MsgGruposUsuarioAlterados, [&](QObject* s) {
        ++avisos;
        remetente = s;
    });
    // Sends the group and its three details together; 0 is the number of errors. The members'
    // module, not the group's, must be the sender of the notice.
    ASSERT_EQ(dm->cdsGrupoUsuario->ApplyUpdates(0), 0);
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(remetente, dm->UsuarioGrupo());

    const QByteArray id = dm->GRUPO_USUARIO_ID->AsString().toUtf8();
    EXPECT_EQ(gaValor("SELECT nome || ' ' || acesso_total FROM grupo_usuario WHERE grupo_usuario_id = '" + id + "'"),
              nome + u" 0"_s);
    // The aggregate is sorted by id, so the sales right ("8684...") comes before the persons right
    // ("b1c9..."), although they were added the other way round.
    EXPECT_EQ(gaValor("SELECT string_agg(direito_id, ',' ORDER BY direito_id) FROM direito WHERE grupo_usuario_id = '" + id + "'"),
              GaDireitoVendas + u',' + GaDireitoPessoas);
    EXPECT_EQ(gaValor("SELECT string_agg(usuario_id || '@' || empresa_id, ',' ORDER BY empresa_id) FROM usuario_por_grupo "
                      "WHERE grupo_usuario_id = '" + id + "'"),
              GaUsuarioDiego + u'@' + GaEmpresaCentral + u',' + GaUsuarioDiego + u'@' + GaEmpresaPraia);
    EXPECT_EQ(gaValor("SELECT string_agg(conta_id, ',') FROM conta_por_grupo_usuario WHERE grupo_usuario_id = '" + id + "'"),
              GaContaMatriz);

    // Saving only the name sends no membership and tells nobody.
    dm->cdsGrupoUsuario->Edit();
    dm->NOME->setAsString(nome + u" 2"_s);
    dm->cdsGrupoUsuario->Post();
    ASSERT_EQ(dm->cdsGrupoUsuario->ApplyUpdates(0), 0);
    EXPECT_EQ(avisos, 1);

    // Read back: the details of the group, the description looked up again.
    auto lido = abrirGrupo(QString::fromUtf8(id));
    EXPECT_EQ(lido->Direitos()->cdsDireito->RecordCount(), 2);
    QStringList empresasLidas = lido->UsuarioGrupo()->EmpresasDoUsuario(GaUsuarioDiego);
    // Sorted because the order in which the server returns the members is not part of what is
    // tested.
    empresasLidas.sort();
    EXPECT_EQ(empresasLidas, (QStringList{GaEmpresaCentral, GaEmpresaPraia}));
    EXPECT_EQ(lido->Contas()->DESCRICAO->AsString(), u"Banco do Brasil - Matriz"_s);
}

TEST_F(GruposAcesso, UmaContaRepetidaSaiSemMensagem)
{
    entrar(true);
    auto dm = abrirGrupo(u"b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d03"_s);
    TDmContaGrupoUsuarioDataClient& contas = *dm->Contas();
    // The rest of the test counts from these two demo accounts, so a different starting number
    // stops it here.
    ASSERT_EQ(contas.cds->RecordCount(), 2);
    contas.cds->Append();
    contas.CONTA_ID->setAsString(GaContaPraia);
    // EAbort is the silent exception: it stops the post without a message for the user. The
    // half-entered row has to go as well, which is why the state is back to browsing, the count is
    // still 2 and no change is pending.
    EXPECT_THROW(contas.cds->Post(), EAbort);
    EXPECT_EQ(contas.cds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(contas.cds->RecordCount(), 2);
    EXPECT_EQ(contas.cds->ChangeCount(), 0);
    // Another account goes in as usual.
    contas.cds->Append();
    contas.CONTA_ID->setAsString(u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02"_s);
    contas.cds->Post();
    EXPECT_EQ(contas.DESCRICAO->AsString(), u"Caixa Matriz"_s);
    EXPECT_EQ(contas.cds->RecordCount(), 3);
}

TEST_F(GruposAcesso, MembrosPorEmpresaENinguemRemoveOProprioAcesso)
{
    const QString eu = entrar(true);
    auto dm = novoGrupo(gaMarca(u"Membros"_s));
    TDmUsuarioPorGrupo& membros = *dm->UsuarioGrupo();
    // Three memberships: one user in both companies and the logged-in user in the head office
    // only. The checks below depend on this asymmetry.
    membros.Adicionar(GaEmpresaCentral, GaUsuarioDiego);
    membros.Adicionar(GaEmpresaPraia, GaUsuarioDiego);
    membros.Adicionar(GaEmpresaCentral, eu);
    EXPECT_TRUE(membros.UsuarioJaCadastradoNaEmpresa(GaEmpresaPraia, GaUsuarioDiego));
    EXPECT_FALSE(membros.UsuarioJaCadastradoNaEmpresa(GaEmpresaPraia, eu));

    // Removing a user takes him out of every company of the group, nobody else.
    membros.DeletarPermissoes(GaUsuarioDiego);
    EXPECT_TRUE(membros.EmpresasDoUsuario(GaUsuarioDiego).isEmpty());
    EXPECT_EQ(membros.EmpresasDoUsuario(eu), QStringList{GaEmpresaCentral});

    // EditandoMesmaPessoaLogada and ValidarRemocaoUsuarioDoGrupo judge the current row, so the
    // cursor is placed on the logged-in user first.
    ASSERT_TRUE(membros.cdsUsuarioPorGrupo->Locate(u"USUARIO_ID"_s, eu));
    EXPECT_TRUE(membros.EditandoMesmaPessoaLogada());
    EXPECT_EQ(gaRecusa([&] { membros.ValidarRemocaoUsuarioDoGrupo(); }), TDmUsuarioPorGrupo::MensagemRemocaoPropria());
    // Taking full access away from a group that holds oneself is refused too, wherever the cursor is.
    membros.Adicionar(GaEmpresaPraia, GaUsuarioDiego);
    EXPECT_FALSE(membros.EditandoMesmaPessoaLogada());
    EXPECT_EQ(gaRecusa([&] { membros.ValidarRemocaoAcessoTotal(); }), TDmUsuarioPorGrupo::MensagemRemocaoPropria());
    // Once the logged-in user is no longer a member, giving up full access cannot lock him out, so
    // the check passes.
    membros.DeletarPermissoes(eu);
    EXPECT_TRUE(gaRecusa([&] { membros.ValidarRemocaoAcessoTotal(); }).isEmpty());
}

TEST_F(GruposAcesso, OServidorRecusaGruposGravadosSemAcessoTotal)
{
    // May read the groups (their module's right) but not save them.
    const QString uid = entrar(false);
    // The right granted here has the id of the access groups' own module. It is enough to open a
    // group, as the name read below shows.
    agrupar(uid, GaEmpresaCentral, false, {u"35edd3ed-f380-41ff-b97b-9872fc365d66"_s});
    const QString recusa = u"Você não tem permissão para executar esta tarefa."_s;
    auto dm = abrirGrupo(GaGrupoVendas);
    EXPECT_EQ(dm->NOME->AsString(), u"Vendas"_s);
    // The change is accepted locally. The refusal comes only from ApplyUpdates, so it is the
    // server that enforces the rule.
    dm->UsuarioGrupo()->Adicionar(GaEmpresaCentral, uid);
    EXPECT_EQ(gaRecusa([&] { dm->cdsGrupoUsuario->ApplyUpdates(0); }), recusa);
    // Clears the refused membership from the pending changes; otherwise the second refusal could
    // be caused by it and would say nothing about the rights.
    dm->UsuarioGrupo()->DeletarPermissoes(uid);
    dm->UsuarioGrupo()->cdsUsuarioPorGrupo->CancelUpdates();
    dm->Direitos()->cdsDireito->Append();
    dm->Direitos()->DIREITO_ID->setAsString(u"35edd3ed-f380-41ff-b97b-9872fc365d66"_s);
    dm->Direitos()->cdsDireito->Post();
    EXPECT_EQ(gaRecusa([&] { dm->cdsGrupoUsuario->ApplyUpdates(0); }), recusa);
    // The one row is the membership made directly by agrupar. A second would mean the refused save
    // had reached the table.
    EXPECT_EQ(gaValor("SELECT count(*) FROM usuario_por_grupo WHERE usuario_id = '" + uid.toUtf8() + "'"), u"1"_s);
    // The count equals the rights the demo group started with, so the appended one was not stored.
    EXPECT_EQ(gaValor("SELECT count(*) FROM direito WHERE grupo_usuario_id = '" + GaGrupoVendas.toUtf8() + "'"), u"3"_s);
}

TEST_F(GruposAcesso, GravarOsMembrosRecarregaOsDireitosDoUsuarioLogado)
{
    // Full access in the head office only, through a group; nothing yet in the branch.
    const QString uid = entrar(false);
    agrupar(uid, GaEmpresaCentral, true);
    // The reference is taken once and used throughout. After the save the same object must answer
    // with the new rights, without a new login.
    TDmAutorizacao& autorizacao = DmAutorizacao();
    EXPECT_TRUE(autorizacao.HasPermission(GaDireitoPessoas, GaEmpresaCentral));
    EXPECT_FALSE(autorizacao.HasPermission(GaDireitoPessoas, GaEmpresaPraia));
    EXPECT_EQ(TServicosCadastro::EmpresasComPermissao(GaDireitoPessoas), QStringList{GaEmpresaCentral});

    auto dm = abrirGrupo(GaGrupoVendas);
    ASSERT_TRUE(dm->UsuarioGrupo()->Adicionar(GaEmpresaPraia, uid));
    // Saving the members triggers the reload: the logged-in user now has in the branch whatever
    // the sales group grants there.
    ASSERT_EQ(dm->cdsGrupoUsuario->ApplyUpdates(0), 0);
    EXPECT_TRUE(autorizacao.HasPermission(GaDireitoPessoas, GaEmpresaPraia));
    // The sales group does not hold this right. The check shows that the branch received the
    // group's own rights and not the full access of the head office.
    EXPECT_FALSE(autorizacao.HasPermission(u"368984f6-14da-4b88-b81d-baea6550734c"_s, GaEmpresaPraia));
    // Only the companies of the company menu count, when the registers say which they are.
    TServicosCadastro::SetListaMenu([] { return QStringList{GaEmpresaCentral}; });
    EXPECT_EQ(TServicosCadastro::EmpresasComPermissao(GaDireitoPessoas), QStringList{GaEmpresaCentral});
    TServicosCadastro::SetListaMenu([] { return QStringList{GaEmpresaCentral, GaEmpresaPraia}; });
    EXPECT_EQ(TServicosCadastro::EmpresasComPermissao(GaDireitoPessoas), (QStringList{GaEmpresaCentral, GaEmpresaPraia}));

    // Takes the membership out again, because the sales group is shared demo data that other tests
    // read.
    dm->UsuarioGrupo()->DeletarPermissoes(uid);
    ASSERT_EQ(dm->cdsGrupoUsuario->ApplyUpdates(0), 0);
}

TEST_F(GruposAcesso, OsLookupsDeOutrasBibliotecasPeloNomeDaClasse)
{
    EXPECT_EQ(TLookupPorNome::Classe(u"TDmConta"_s), &gruposacesso::TDmConta::staticMetaObject);
    EXPECT_EQ(TLookupPorNome::Classe(u"TCustomDM"_s) != nullptr, true);
    // An unknown name gives null instead of an exception, so callers have to check the result.
    EXPECT_EQ(TLookupPorNome::Classe(u"TDmNenhum"_s), nullptr);
}

// ---- the company selection frame and the user picker ------------------------------------------

// Two companies of the logged-in user for the users' tab, with their names.
class SelecaoEmpresas : public testing::Test
{
protected:
    void SetUp() override
    {
        // Answers with the same two companies whatever is asked, but fails the test if the
        // permission asked for is not the one of the users' tab.
        TServicosCadastro::SetEmpresasComPermissao([](const QString& p) {
            EXPECT_EQ(p, QString::fromLatin1(TFormUsuarioEmpresaSelecao::PermissaoVerAbaUsuario));
            return QStringList{GaEmpresaCentral, GaEmpresaPraia};
        });
        TServicosCadastro::SetNomeEmpresa([](const QString& id) {
            return id == GaEmpresaCentral ? u"Agência Central"_s : id == GaEmpresaPraia ? u"Filial Praia"_s : QString();
        });
        // The hooks and the company are set before the skip check. TearDown mirrors this: it
        // undoes them first, and only then returns for a skipped test.
        m_empresaAntes = GetParamManager().CompanyID();
        GetParamManager().SetCompanyID(GaEmpresaPraia);
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        // The users come from the registers' lookup, over the demo rows.
        static const auto conexao = [] {
            // Runs once, when the first test gets here; later tests reuse the same login. The
            // registry entry is added and removed for each test, while the static pointer keeps
            // the connection itself alive.
            auto c = std::make_shared<TClientConnectionRest>();
            ConectarLocal(*c, u"demo"_s, LocalTestServer::demoPassword);
            return c;
        }();
        TAppRegistry::Instance().Add<IClientConnection>(conexao, true);
        GetLookup().Registrar<gruposacesso::TDmUsuarioLookupDataClient>();
    }
    void TearDown() override
    {
        TServicosCadastro::Limpar();
        GetParamManager().SetCompanyID(m_empresaAntes);
        if (IsSkipped())
            return;
        gaLiberarLookups();
        TAppRegistry::Instance().Remove<IClientConnection>();
    }
    // Gives one line per row, such as "[x] Filial Praia". It walks a clone of the data set, so
    // reading the rows does not move the frame's current row, which a test checks afterwards.
    static QStringList linhas(const TFrameEmpresaSelecao& f)
    {
        QStringList r;
        TClientDataSet c;
        c.CloneCursor(*f.cds(), true);
        for (c.First(); !c.Eof(); c.Next())
            r << (c.FieldByName(u"Disponivel"_s).AsBoolean() ? u"[x] "_s : u"[ ] "_s) + c.FieldByName(u"EmpresaNome"_s).AsString();
        return r;
    }
    static void marcar(TFrameEmpresaSelecao& f, int linha, bool valor)
    {
        // Rows are counted from 0 here and from 1 in RecNo. Row 0 is "[ Todas ]", so the first
        // company is row 1.
        f.cds()->setRecNo(linha + 1);
        f.DefinirDisponivel(valor);
    }
    QVariant m_empresaAntes;
};

TEST_F(SelecaoEmpresas, TodasMarcaTudoEDesmarcarUmaEmpresaDesmarcaTodas)
{
    TFrameEmpresaSelecao f;
    const QStringList selecionadas{GaEmpresaPraia};
    // The list is passed by pointer because leaving it out has a meaning of its own, tested at the
    // end. Here it ticks the branch, not the head office.
    f.CarregarEmpresas(QString::fromLatin1(TFormUsuarioEmpresaSelecao::PermissaoVerAbaUsuario), &selecionadas);
    EXPECT_EQ(linhas(f), (QStringList{u"[ ] [ Todas ]"_s, u"[ ] Agência Central"_s, u"[x] Filial Praia"_s}));
    // "[ Todas ]" is a helper row and never shows up among the companies, in either status.
    EXPECT_EQ(f.Empresas(TStatusEmpresa::seDisponiveis), QStringList{GaEmpresaPraia});
    EXPECT_EQ(f.Empresas(TStatusEmpresa::seNaoDisponiveis), QStringList{GaEmpresaCentral});

    // Ticking the first row carries over to both companies; the branch was already ticked and
    // stays so.
    marcar(f, 0, true);
    EXPECT_EQ(linhas(f), (QStringList{u"[x] [ Todas ]"_s, u"[x] Agência Central"_s, u"[x] Filial Praia"_s}));
    EXPECT_EQ(f.Empresas(TStatusEmpresa::seDisponiveis), (QStringList{GaEmpresaCentral, GaEmpresaPraia}));

    // One company unchecked: "[ Todas ]" goes, becomes the current row; the other stays.
    marcar(f, 2, false);
    EXPECT_EQ(linhas(f), (QStringList{u"[ ] [ Todas ]"_s, u"[x] Agência Central"_s, u"[ ] Filial Praia"_s}));
    EXPECT_EQ(f.cds()->RecNo(), 1);
    EXPECT_EQ(f.Empresas(TStatusEmpresa::seDisponiveis), QStringList{GaEmpresaCentral});

    // With "[ Todas ]" checked every company counts, whatever its row says.
    f.cds()->First();
    f.cds()->Edit();
    // Written straight into the field, bypassing DefinirDisponivel, which the other steps use to
    // change a row.
    f.cds()->FieldByName(u"Disponivel"_s).setAsBoolean(true);
    f.cds()->Post();
    marcar(f, 1, false);
    f.cds()->First();
    f.DefinirDisponivel(true);
    EXPECT_EQ(f.Empresas(TStatusEmpresa::seDisponiveis), (QStringList{GaEmpresaCentral, GaEmpresaPraia}));

    // Loading again starts from the given list only.
    f.CarregarEmpresas(QString::fromLatin1(TFormUsuarioEmpresaSelecao::PermissaoVerAbaUsuario));
    // Both companies were ticked before, so the cleared head office shows the reload. With no list
    // given, the ticked row is the branch, the current company set in SetUp.
    EXPECT_EQ(linhas(f), (QStringList{u"[ ] [ Todas ]"_s, u"[ ] Agência Central"_s, u"[x] Filial Praia"_s}));
}

TEST_F(SelecaoEmpresas, OUsuarioEscolhidoTrazAsSuasEmpresasEUmaEmpresaSoPedeSoOUsuario)
{
    // Works purely in memory: the memberships belong to no saved group and are never applied. They
    // exist so the dialog can look up each user's companies.
    std::unique_ptr<TDmUsuarioPorGrupo> membros(TCustomDM::Criar<TDmUsuarioPorGrupo>());
    membros->Adicionar(GaEmpresaCentral, GaUsuarioDiego);
    membros->Adicionar(GaEmpresaPraia, GaUsuarioElisa);
    TServicosCadastro::SetTotalEmpresas([] { return 2; });
    {
        TFormUsuarioEmpresaSelecao d;
        d.SetUsuarioPorGrupo(membros.get());
        d.show();
        EXPECT_EQ(d.windowTitle(), u"Selecione"_s);
        EXPECT_TRUE(d.LayoutGroupEmpresas()->isVisible());
        // OK without a user: refused, the dialog stays.
        const TRespostaAutomaticaDialogo resposta([](TDialogoMensagem&) { return mrOk; });
        QString recusa;
        // Caught by hand because the component matters too: it tells the form where to put the
        // focus.
        try {
            d.ValidarEntradas();
        } catch (const EValidationError& e) {
            recusa = e.message();
            EXPECT_EQ(e.component(), d.ComboUsuario());
        }
        EXPECT_EQ(recusa, u"Selecione um usuário!"_s);
        EXPECT_FALSE(d.ActionOKExecute());

        // Choosing a user reloads the frame from the members list. The second user's companies
        // replace those of the first instead of adding to them.
        d.ComboUsuario()->setValue(GaUsuarioDiego);
        d.UsuarioEscolhido();
        EXPECT_EQ(linhas(*d.FrameEmpresaSelecao()), (QStringList{u"[ ] [ Todas ]"_s, u"[x] Agência Central"_s, u"[ ] Filial Praia"_s}));
        d.ComboUsuario()->setValue(GaUsuarioElisa);
        d.UsuarioEscolhido();
        EXPECT_EQ(linhas(*d.FrameEmpresaSelecao()), (QStringList{u"[ ] [ Todas ]"_s, u"[ ] Agência Central"_s, u"[x] Filial Praia"_s}));
        EXPECT_EQ(d.EmpresasEscolhidas(), QStringList{GaEmpresaPraia});
    }

    // A single company: only the user is asked for; the membership is in the current company.
    TServicosCadastro::SetTotalEmpresas([] { return 1; });
    // Runs in place of the modal loop. Its return value plays the part of the dialog's result,
    // true for accepted.
    TFormUsuarioEmpresaSelecao::ExibirModal = [](TFormUsuarioEmpresaSelecao& d) {
        d.show();
        EXPECT_FALSE(d.LayoutGroupEmpresas()->isVisible());
        EXPECT_EQ(d.ComboUsuario()->currentText(), QString());
        d.ComboUsuario()->setValue(GaUsuarioCarla);
        EXPECT_EQ(d.ComboUsuario()->currentText(), u"Carla Gerente"_s);
        return d.ActionOKExecute();
    };
    // The company frame is hidden, so nothing was picked there. The answer holds the current
    // company, the branch, although this user has no membership in the list yet.
    const TEmpresasPorUsuario r = TFormUsuarioEmpresaSelecao::Selecionar(membros.get());
    // The hook is static and would otherwise take over the dialog in later tests.
    TFormUsuarioEmpresaSelecao::ExibirModal = {};
    EXPECT_EQ(r.Usuario, GaUsuarioCarla);
    EXPECT_EQ(r.Empresas, QStringList{GaEmpresaPraia});

    // A cancelled dialog is reported through an empty user, which callers must test before adding
    // anybody.
    TFormUsuarioEmpresaSelecao::ExibirModal = [](TFormUsuarioEmpresaSelecao&) { return false; };
    EXPECT_TRUE(TFormUsuarioEmpresaSelecao::Selecionar(membros.get()).Usuario.isEmpty());
    TFormUsuarioEmpresaSelecao::ExibirModal = {};
}

// ---- the rights tree ------------------------------------------------------------------------

class TModuloArvore : public TVisualModule
{
public:
    // With requer false the module stands for an entry open to everybody, which has no place in a
    // tree of rights.
    TModuloArvore(const QString& id, const QString& categoria, const QString& titulo, bool requer = true)
    {
        SetID(id);
        SetMenuCategory(categoria);
        SetMenuCaption(titulo);
        SetRequirePermission(requer);
    }
};

// In upper case with braces, unlike the ids at the top, because the program registers modules this
// way. The tree has to convert them to the bare lower-case form before they can be compared with
// stored rights.
const QString GaModuloFinanceiro = u"{368984F6-14DA-4B88-B81D-BAEA6550734C}"_s;
const QString GaModuloContas = u"{AB65687F-E64E-406C-946F-EC3F9D922861}"_s;
const QString GaModuloPessoas = u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s;
const QString GaDireitoBaixar = u"{0A7D3F21-6B9C-4E58-8D2A-3C4B5E6F7A81}"_s;
const QString GaDireitoEstornar = u"{0A7D3F21-6B9C-4E58-8D2A-3C4B5E6F7A82}"_s;

// The modules of the menus with their permission sets, as the program registers them.
class ArvoreDireitos : public testing::Test
{
protected:
    void SetUp() override
    {
        // The registry wants a shared pointer, but the object is a member of the fixture. The
        // empty deleter keeps the registry from destroying it, and TearDown removes the entry
        // before the member goes away.
        TAppRegistry::Instance().Add<IModulePermissionSets>(
            std::shared_ptr<IModulePermissionSets>(&m_sets, [](IModulePermissionSets*) {}), true);
        // The module manager is global, so modules left by another test would otherwise show up in
        // the tree.
        ModuleManager().Clear();
        auto financeiro = std::make_unique<TVisualModulePermission>(GaModuloFinanceiro, u"&Contas a Pagar/Receber"_s);
        // Added before "Baixar" on purpose: the tree must show them the other way round, which
        // proves that it sorts.
        financeiro->AddPermission(GaDireitoEstornar, u"Estornar"_s, QString());
        financeiro->AddPermission(GaDireitoBaixar, u"Baixar"_s, QString());
        m_sets.RegisterModulePermissions(std::move(financeiro));
        m_sets.RegisterModulePermissions(std::make_unique<TVisualModulePermission>(GaModuloContas, u"C&ontas & Cartões"_s));
        m_sets.RegisterModulePermissions(std::make_unique<TVisualModulePermission>(GaModuloPessoas, u"&Pessoas"_s));
        // Financeiro goes in before Cadastros, and Pessoas before Contas & Cartões, so neither
        // level is already in the expected order.
        ModuleManager().RegisterModule(TModule::Criar<TModuloArvore>(GaModuloFinanceiro, u"&Financeiro"_s, u"&Contas a Pagar/Receber"_s));
        ModuleManager().RegisterModule(TModule::Criar<TModuloArvore>(GaModuloPessoas, u"&Cadastros"_s, u"&Pessoas"_s));
        ModuleManager().RegisterModule(TModule::Criar<TModuloArvore>(GaModuloContas, u"&Cadastros"_s, u"C&ontas & Cartões"_s));
        // Needs no permission and is the only module of its category, so both the module and
        // "Ferramentas" must be missing from the tree.
        ModuleManager().RegisterModule(TModule::Criar<TModuloArvore>(u"{E6E55C92-2ADD-46B6-8338-1BD9A04CA973}"_s,
                                                                     u"F&erramentas"_s, u"&Alterar Senha"_s, false));
    }
    void TearDown() override
    {
        ModuleManager().Clear();
        TAppRegistry::Instance().Remove<IModulePermissionSets>();
    }
    // Writes the tree as text, two spaces per level, for example "    [ ] Baixar" for a permission
    // under a module under a category. A node without a check state gets no box at all, which is
    // different from an empty one.
    static QStringList textos(const QTreeWidget& t)
    {
        QStringList r;
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&t)); *it; ++it) {
            QString prefixo;
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                prefixo += u"  "_s;
            const QString caixa = !(*it)->data(0, Qt::CheckStateRole).isValid() ? QString()
                                  : TArvoreDireitos::Marcado(**it)             ? u"[x] "_s
                                                                                : u"[ ] "_s;
            r << prefixo + caixa + (*it)->text(0);
        }
        return r;
    }
    // Finds the first node on any level with exactly this caption, written without ampersands. It
    // returns null when there is none.
    static QTreeWidgetItem* no(QTreeWidget& t, const QString& texto)
    {
        const auto achados = t.findItems(texto, Qt::MatchExactly | Qt::MatchRecursive);
        return achados.isEmpty() ? nullptr : achados.first();
    }
    TModulePermissionManager m_sets;
};

TEST_F(ArvoreDireitos, CategoriasModulosEPermissoesOrdenadosSemOPrimeiroEComercial)
{
    QTreeWidget t;
    TArvoreDireitos::MontarArvoreDireitos(t, ModuleManager());
    // Only the first ampersand of a caption is dropped, as it marks the mnemonic: "C&ontas &
    // Cartões" becomes "Contas & Cartões" and keeps the second.
    EXPECT_EQ(textos(t), (QStringList{u"Cadastros"_s, u"  [ ] Contas & Cartões"_s, u"  [ ] Pessoas"_s, u"Financeiro"_s,
                                      u"  [ ] Contas a Pagar/Receber"_s, u"    [ ] Baixar"_s, u"    [ ] Estornar"_s}));
    EXPECT_EQ(TArvoreDireitos::IDDoNo(*no(t, u"Cadastros"_s)), QString());
    EXPECT_EQ(TArvoreDireitos::IDDoNo(*no(t, u"Pessoas"_s)), u"b1c96ce9-2acd-438e-9f6c-d038bf6df411"_s);
    EXPECT_EQ(TArvoreDireitos::IDDoNo(*no(t, u"Baixar"_s)), u"0a7d3f21-6b9c-4e58-8d2a-3c4b5e6f7a81"_s);
    // The node's data joins the converted id and the caption with "=", while IDDoNo returns just
    // the part before it.
    EXPECT_EQ(no(t, u"Baixar"_s)->data(0, Qt::UserRole).toString(), u"0a7d3f21-6b9c-4e58-8d2a-3c4b5e6f7a81=Baixar"_s);
    // The node exists, as the checks above use it, so this shows that the visible caption alone is
    // not what NoPorTexto matches.
    EXPECT_EQ(TArvoreDireitos::NoPorTexto(t, u"Pessoas"_s), nullptr);

    // Built again, nothing doubles.
    TArvoreDireitos::MontarArvoreDireitos(t, ModuleManager());
    EXPECT_EQ(t.topLevelItemCount(), 2);
}

TEST_F(ArvoreDireitos, UmaPermissaoMarcaOSeuModuloEDesmarcarNaoODesmarca)
{
    QTreeWidget t;
    TArvoreDireitos::MontarArvoreDireitos(t, ModuleManager());
    // A permission is useless without its module, so ticking it ticks the parent as well. The
    // module comes first in the list because the tree is read from top to bottom.
    TArvoreDireitos::AlternarNo(*no(t, u"Baixar"_s));
    EXPECT_EQ(TArvoreDireitos::DireitosMarcados(t),
              (QStringList{u"368984f6-14da-4b88-b81d-baea6550734c"_s, u"0a7d3f21-6b9c-4e58-8d2a-3c4b5e6f7a81"_s}));
    // Unticking works on the permission alone. The module stays, since a user may open it without
    // this extra right.
    TArvoreDireitos::AlternarNo(*no(t, u"Baixar"_s));
    EXPECT_EQ(TArvoreDireitos::DireitosMarcados(t), QStringList{u"368984f6-14da-4b88-b81d-baea6550734c"_s});
    // A module's children follow it, both ways.
    TArvoreDireitos::AlternarNo(*no(t, u"Estornar"_s));
    // The module is still ticked from before, so this toggle clears it together with "Estornar".
    // The next one ticks it with both children, which gives 3.
    TArvoreDireitos::AlternarNo(*no(t, u"Contas a Pagar/Receber"_s));
    EXPECT_TRUE(TArvoreDireitos::DireitosMarcados(t).isEmpty());
    TArvoreDireitos::AlternarNo(*no(t, u"Contas a Pagar/Receber"_s));
    EXPECT_EQ(TArvoreDireitos::DireitosMarcados(t).size(), 3);

    // The group's rights, then full access: every node, the categories too.
    TArvoreDireitos::MarcarDireitos(t, false, [](const QString& id) { return id == u"b1c96ce9-2acd-438e-9f6c-d038bf6df411"_s; });
    EXPECT_EQ(textos(t), (QStringList{u"Cadastros"_s, u"  [ ] Contas & Cartões"_s, u"  [x] Pessoas"_s, u"Financeiro"_s,
                                      u"  [ ] Contas a Pagar/Receber"_s, u"    [ ] Baixar"_s, u"    [ ] Estornar"_s}));
    // With full access the predicate is not consulted; it is empty here, and calling an empty
    // function would throw. The categories get a box in this mode, which they otherwise lack.
    TArvoreDireitos::MarcarDireitos(t, true, {});
    EXPECT_EQ(textos(t), (QStringList{u"[x] Cadastros"_s, u"  [x] Contas & Cartões"_s, u"  [x] Pessoas"_s, u"[x] Financeiro"_s,
                                      u"  [x] Contas a Pagar/Receber"_s, u"    [x] Baixar"_s, u"    [x] Estornar"_s}));
}

TEST_F(ArvoreDireitos, SoOCliqueNaCaixaAlternaONo)
{
    QTreeWidget t;
    t.resize(400, 300);
    TArvoreDireitos::MontarArvoreDireitos(t, ModuleManager());
    // visualItemRect gives a usable rectangle only for items that are not under a collapsed
    // parent, so the tree is expanded and shown before measuring.
    t.expandAll();
    t.show();
    QTreeWidgetItem* pessoas = no(t, u"Pessoas"_s);
    const QRect linha = t.visualItemRect(pessoas);
    // Four pixels from the left edge of the item fall on its box; 120 pixels fall on or past the
    // caption, where a click must only select.
    EXPECT_EQ(TArvoreDireitos::NoNaCaixa(t, QPoint(linha.left() + 4, linha.center().y())), pessoas);
    EXPECT_EQ(TArvoreDireitos::NoNaCaixa(t, QPoint(linha.left() + 120, linha.center().y())), nullptr);
    // A category has no box to click.
    const QRect categoria = t.visualItemRect(no(t, u"Cadastros"_s));
    EXPECT_EQ(TArvoreDireitos::NoNaCaixa(t, QPoint(categoria.left() + 4, categoria.center().y())), nullptr);
}

// ---- the group editor against the local server ---------------------------------------------

// Logged in with full access; the modules of the menus as in the rights tree's tests.
class GrupoUsuarioMan : public GruposAcesso
{
protected:
    // The login fixture goes first because it decides whether the test is skipped. The tree
    // fixture and the hooks are set up only when the server is there.
    void SetUp() override
    {
        GruposAcesso::SetUp();
        if (IsSkipped())
            return;
        m_arvore.SetUp();
        TServicosCadastro::SetListaMenu([] { return QStringList{GaEmpresaCentral, GaEmpresaPraia}; });
        TServicosCadastro::SetNomeEmpresa([](const QString& id) {
            return id == GaEmpresaCentral ? u"Agência Central"_s : id == GaEmpresaPraia ? u"Filial Praia"_s : QString();
        });
        TServicosCadastro::SetTotalEmpresas([] { return 2; });
    }
    void TearDown() override
    {
        // Taken down in reverse order, and only if it was set up. The hooks set above are cleared
        // by the base class.
        if (!IsSkipped())
            m_arvore.TearDown();
        TFormUsuarioEmpresaSelecao::ExibirModal = {};
        GruposAcesso::TearDown();
    }
    // The editor on a group (an empty id: a new one); acao runs once it is up and leaves it.
    static bool editar(const QString& id, const std::function<void(TFormGrupoUsuarioMan&)>& acao)
    {
        TFormGrupoUsuarioMan form;
        // The form owns the data module. It is created with new because it needs this owner, so
        // AfterConstruction has to be called here by hand.
        auto* dm = new TDmGrupoUsuario(&form);
        dm->AfterConstruction();
        if (id.isEmpty())
            dm->cdsGrupoUsuario->OpenEmpty();
        else
            dm->cdsGrupoUsuario->GetRecordByPK(id);
        form.SetDataModule(dm);
        // Has to be arranged before the form opens, since NovoRegistro and EditarRegistro return
        // only after it closes. The action is copied into the callback, which runs later from
        // inside that modal call.
        AoAbrirModal([acao](QWidget* w) {
            auto* f = qobject_cast<TFormGrupoUsuarioMan*>(w);
            if (!f) {
                ADD_FAILURE() << "no group editor";
                // Some other window came up. It is closed so that the modal call can end and the
                // test fails instead of hanging.
                w->close();
                return;
            }
            acao(*f);
            // Covers actions that only look at the form and those cut short by a failed ASSERT,
            // which just returns from the lambda. Without the cancel the modal call would never
            // end.
            if (f->isVisible())
                f->ActionCancelarExecute();
        });
        // The result is true when the user saved and false when the form was cancelled; tests rely
        // on this to tell the two apart.
        return id.isEmpty() ? form.NovoRegistro(true, false) : form.EditarRegistro(true);
    }
    static QStringList marcados(const TFormGrupoUsuarioMan& f) { return TArvoreDireitos::DireitosMarcados(*f.TreeViewDireitos()); }
    static int direitosNoBanco(const QString& nome)
    {
        // Counting the joined column makes a group without rights give 0 instead of 1. A name with
        // no group also gives 0, so the group's existence has to be checked separately.
        return gaValor("SELECT count(d.*) FROM grupo_usuario g LEFT JOIN direito d ON d.grupo_usuario_id = g.grupo_usuario_id "
                       "WHERE g.nome = '" + nome.toUtf8() + "'").toInt();
    }
    static QString grupoPorNome(const QString& nome)
    {
        return gaValor("SELECT grupo_usuario_id FROM grupo_usuario WHERE nome = '" + nome.toUtf8() + "'");
    }

    // Reuses the tree fixture as a plain member. Its SetUp and TearDown are protected, hence the
    // using lines, and TestBody is pure virtual in the base class, so it needs a body even though
    // nobody runs it.
    class TArvore : public ArvoreDireitos
    {
    public:
        using ArvoreDireitos::SetUp;
        using ArvoreDireitos::TearDown;
        void TestBody() override {}
    } m_arvore;
};

TEST_F(GrupoUsuarioMan, AcessoTotalNaoGuardaDireitosEDesmarcarMantemTudoMarcado)
{
    entrar(true);
    // The demo sales desk: its rights checked, the rest not.
    editar(GaGrupoVendas, [](TFormGrupoUsuarioMan& f) {
        EXPECT_EQ(f.windowTitle(), u"Manutenção de Grupo"_s);
        EXPECT_EQ(f.EditNome()->text(), u"Vendas"_s);
        EXPECT_FALSE(f.CheckBoxAcessoTotal()->isChecked());
        // The sales group has three rights in the database, but only one has a node here. The tree
        // reports nothing about rights of modules that are not registered.
        EXPECT_EQ(marcados(f), QStringList{u"b1c96ce9-2acd-438e-9f6c-d038bf6df411"_s});
        EXPECT_EQ(f.PageControlDireitos()->currentWidget(), f.TabGerais());
        EXPECT_TRUE(f.ActionRemover()->isEnabled());
    });

    const QString nome = gaMarca(u"Total"_s);
    QStringList alertas;
    // Answers OK to each message and keeps its title and text, so the exact sequence of warnings
    // can be compared after the form has closed.
    const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
        alertas << d.windowTitle() + u": "_s + d.LabelMensagem()->text();
        return mrOk;
    });
    EXPECT_TRUE(editar(QString(), [&](TFormGrupoUsuarioMan& f) {
        f.Grupo()->NOME->setAsString(nome);
        f.CheckBoxAcessoTotal()->click();
        // Three modules and two permissions make 5. The categories are ticked too, but they have
        // no id and are not counted as rights.
        EXPECT_EQ(marcados(f).size(), 5);
        // The rights of a full-access group are not edited, nor its accounts restricted.
        QTreeWidgetItem* baixar = f.TreeViewDireitos()->findItems(u"Baixar"_s, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        ASSERT_NE(baixar, nullptr);
        // Goes through the form, not through TArvoreDireitos::AlternarNo, because the form is what
        // blocks the change under full access.
        f.TreeViewDireitosAlternar(baixar);
        EXPECT_TRUE(TArvoreDireitos::Marcado(*baixar));
        f.ComboConta()->setValue(GaContaMatriz);
        EXPECT_EQ(f.Grupo()->Contas()->cds->RecordCount(), 0);
        f.ActionOkExecute();
    }));
    EXPECT_EQ(alertas, (QStringList{u"Alerta: "_s + TFormGrupoUsuarioMan::MensagemAcessoTotalDireitos(),
                                    u"Alerta: "_s + TFormGrupoUsuarioMan::MensagemAcessoTotalContas()}));
    EXPECT_EQ(gaValor("SELECT acesso_total FROM grupo_usuario WHERE nome = '" + nome.toUtf8() + "'"), u"1"_s);
    // Five nodes were ticked on saving, yet none is stored: full access replaces the single
    // rights.
    EXPECT_EQ(direitosNoBanco(nome), 0);

    // Full access taken away: every node stays checked until the user changes them, and is saved.
    EXPECT_TRUE(editar(grupoPorNome(nome), [](TFormGrupoUsuarioMan& f) {
        // No rights are stored for this group, so the five ticks come from full access alone.
        EXPECT_EQ(marcados(f).size(), 5);
        f.CheckBoxAcessoTotal()->click();
        EXPECT_FALSE(f.CheckBoxAcessoTotal()->isChecked());
        EXPECT_EQ(marcados(f).size(), 5);
        QTreeWidgetItem* financeiro =
            f.TreeViewDireitos()->findItems(u"Contas a Pagar/Receber"_s, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        // Unticks the module along with its two permissions, so 5 less 3 leaves 2. These are the
        // rows expected in the database further down.
        f.TreeViewDireitosAlternar(financeiro);
        EXPECT_EQ(marcados(f).size(), 2);
        f.ActionOkExecute();
    }));
    EXPECT_EQ(gaValor("SELECT acesso_total FROM grupo_usuario WHERE nome = '" + nome.toUtf8() + "'"), u"0"_s);
    EXPECT_EQ(direitosNoBanco(nome), 2);
}

TEST_F(GrupoUsuarioMan, MembrosPeloItemDoRepositorioEEspacoAlternaONo)
{
    entrar(true);
    // Registered only in this test, because the other tests do not need the users' column to show
    // names.
    GetLookup().Registrar<gruposacesso::TDmPessoaRepositorio>();
    QStringList alertas;
    const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
        alertas << d.LabelMensagem()->text();
        return mrOk;
    });
    editar(GaGrupoVendas, [&](TFormGrupoUsuarioMan& f) {
        // The members' names come through the persons' user item.
        TGridColumn* coluna = f.ColumnUsuario();
        ASSERT_NE(coluna->Properties(), nullptr);
        EXPECT_EQ(coluna->Properties()->objectName(), TFormGrupoUsuarioMan::NomeItemUsuario());
        // Reads the cells as the grid would display them. The member row stores only an id, so a
        // name here proves that the lookup item is in use.
        TGridDataController& membros = *f.GridViewUsuarios()->DataController();
        QStringList nomes;
        for (int r = 0; r < membros.RecordCount(); ++r)
            nomes << membros.DisplayText(r, coluna);
        // The expected name comes from the table instead of being written here, so the check also
        // holds if the demo name changes. Person and user share the same id.
        const QString diego = gaValor("SELECT nome FROM pessoa WHERE pessoa_id = '" + GaUsuarioDiego.toUtf8() + "'");
        ASSERT_FALSE(diego.isEmpty());
        EXPECT_TRUE(nomes.contains(diego)) << nomes.join(u", "_s).toStdString();

        // Space on the current node toggles it as a click on its box does.
        QTreeWidget& arvore = *f.TreeViewDireitos();
        QTreeWidgetItem* baixar = arvore.findItems(u"Baixar"_s, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        ASSERT_NE(baixar, nullptr);
        QTreeWidgetItem* modulo = baixar->parent();
        // Both start unticked; otherwise the first press of Space would prove nothing about the
        // module following its permission.
        ASSERT_FALSE(TArvoreDireitos::Marcado(*baixar));
        ASSERT_FALSE(TArvoreDireitos::Marcado(*modulo));
        // The key goes to the tree and acts on its current item, so both are set first.
        arvore.setFocus();
        arvore.setCurrentItem(baixar);
        QTest::keyClick(&arvore, Qt::Key_Space);
        EXPECT_TRUE(TArvoreDireitos::Marcado(*baixar));
        EXPECT_TRUE(TArvoreDireitos::Marcado(*modulo)) << "the permission brings its module";
        QTest::keyClick(&arvore, Qt::Key_Space);
        EXPECT_FALSE(TArvoreDireitos::Marcado(*baixar));
        EXPECT_TRUE(TArvoreDireitos::Marcado(*modulo));
        // A category has no box: Space leaves it and its modules alone.
        QTreeWidgetItem* categoria = modulo->parent();
        // Taken before the key press because the module is still ticked at this point; the list
        // need not be empty, just unchanged.
        const QStringList antes = marcados(f);
        arvore.setCurrentItem(categoria);
        QTest::keyClick(&arvore, Qt::Key_Space);
        EXPECT_EQ(marcados(f), antes);
        EXPECT_FALSE(categoria->data(0, Qt::CheckStateRole).isValid());
        // Full access: the same warning as a click, and nothing changes.
        f.CheckBoxAcessoTotal()->click();
        arvore.setCurrentItem(baixar);
        QTest::keyClick(&arvore, Qt::Key_Space);
        EXPECT_TRUE(TArvoreDireitos::Marcado(*baixar));
    });
    // One message in all: the earlier presses, including the one on the category, must not have
    // opened a dialog.
    EXPECT_EQ(alertas, QStringList{TFormGrupoUsuarioMan::MensagemAcessoTotalDireitos()});
}

TEST_F(GrupoUsuarioMan, SemDireitoNenhumNaoSalvaEOkCopiaCopiaOsDireitos)
{
    entrar(true);
    const QString nome = gaMarca(u"Copia"_s);
    EXPECT_TRUE(editar(QString(), [&](TFormGrupoUsuarioMan& f) {
        f.Grupo()->NOME->setAsString(nome);
        QString recusa;
        try {
            // Saved directly, not through the OK action, so the exception reaches the test along
            // with the control it points to. The name is already filled in, which leaves the
            // missing rights as the cause.
            f.Salvar();
        } catch (const EValidationError& e) {
            recusa = e.message();
            EXPECT_EQ(e.component(), f.TreeViewDireitos());
        }
        EXPECT_EQ(recusa, u"Adicione ao menos um direito de acesso!"_s);
        TArvoreDireitos::AlternarNo(*f.TreeViewDireitos()->findItems(u"Pessoas"_s, Qt::MatchExactly | Qt::MatchRecursive).value(0));
        // Saves this group and starts the next one in the same form. The fields are emptied but
        // the ticks stay, so the copy can be saved with just a new name.
        f.ActionOkCopiaExecute();
        // A new group, with the rights the tree keeps.
        EXPECT_TRUE(f.EmInclusao());
        EXPECT_TRUE(f.Grupo()->NOME->AsString().isEmpty());
        f.Grupo()->NOME->setAsString(nome + u" 2"_s);
        f.ActionOkExecute();
    }));
    // Each group has its own single row: the copy got the right without taking it from the first
    // group.
    EXPECT_EQ(direitosNoBanco(nome), 1);
    EXPECT_EQ(direitosNoBanco(nome + u" 2"_s), 1);
}

TEST_F(GrupoUsuarioMan, MembrosSubstituidosSoNasEmpresasPermitidasENinguemSeRemove)
{
    const QString eu = entrar(true);
    // The users' tab only in the head office.
    TServicosCadastro::SetEmpresasComPermissao([](const QString&) { return QStringList{GaEmpresaCentral}; });
    // Captured by reference below, like the user, so changing them between two steps changes what
    // the next dialog returns.
    QStringList escolhidas{GaEmpresaCentral, GaEmpresaPraia};
    QString usuario = GaUsuarioDiego;
    // Plays the user picking someone in the dialog. The frame is loaded with a made-up permission
    // name, which works because the hook above ignores its argument.
    TFormUsuarioEmpresaSelecao::ExibirModal = [&](TFormUsuarioEmpresaSelecao& d) {
        d.show();
        d.ComboUsuario()->setValue(usuario);
        d.FrameEmpresaSelecao()->CarregarEmpresas(u"x"_s, &escolhidas);
        return true;
    };
    TServicosCadastro::SetTotalEmpresas([] { return 1; });
    QStringList perguntas;
    const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
        perguntas << d.LabelMensagem()->text();
        return mrYes;
    });
    const QString nome = gaMarca(u"Membros"_s);
    EXPECT_TRUE(editar(QString(), [&](TFormGrupoUsuarioMan& f) {
        f.Grupo()->NOME->setAsString(nome);
        TDmUsuarioPorGrupo& membros = *f.Grupo()->UsuarioGrupo();
        // A single company: the current one (the branch) is not among the allowed ones.
        GetParamManager().SetCompanyID(GaEmpresaPraia);
        f.ActionAdicionarExecute();
        EXPECT_TRUE(membros.EmpresasDoUsuario(GaUsuarioDiego).isEmpty());
        GetParamManager().SetCompanyID(GaEmpresaCentral);
        f.ActionAdicionarExecute();
        EXPECT_EQ(membros.EmpresasDoUsuario(GaUsuarioDiego), QStringList{GaEmpresaCentral});
        // Two companies: added again, he is in the newly chosen ones only.
        TServicosCadastro::SetTotalEmpresas([] { return 2; });
        TServicosCadastro::SetEmpresasComPermissao([](const QString&) { return QStringList{GaEmpresaCentral, GaEmpresaPraia}; });
        escolhidas = QStringList{GaEmpresaPraia};
        // The earlier head office membership is replaced, because both companies are now permitted
        // and only the branch was chosen.
        f.ActionAdicionarExecute();
        EXPECT_EQ(membros.EmpresasDoUsuario(GaUsuarioDiego), QStringList{GaEmpresaPraia});
        escolhidas = QStringList{GaEmpresaCentral};
        TServicosCadastro::SetEmpresasComPermissao([](const QString&) { return QStringList{GaEmpresaCentral}; });

        // Myself: removing the row, or full access, is refused and both stay.
        usuario = eu;
        f.ActionAdicionarExecute();
        // One row for the other user, in the branch, and one for the logged-in user, in the head
        // office.
        ASSERT_EQ(membros.cdsUsuarioPorGrupo->RecordCount(), 2);
        // The first click gives full access, which nothing forbids. The second tries to take it
        // away and is refused because the group holds the logged-in user.
        f.CheckBoxAcessoTotal()->click();
        EXPECT_TRUE(f.CheckBoxAcessoTotal()->isChecked());
        f.CheckBoxAcessoTotal()->click();
        EXPECT_TRUE(f.CheckBoxAcessoTotal()->isChecked()) << "full access stays while the group holds me";
        // The message constant has parts separated by "|". The dialog's label shows what follows
        // the first one, so the comparison takes the text from there.
        EXPECT_EQ(perguntas, QStringList{TDmUsuarioPorGrupo::MensagemRemocaoPropria().section(u'|', 1)});
        perguntas.clear();
        ASSERT_TRUE(membros.cdsUsuarioPorGrupo->Locate(u"USUARIO_ID"_s, eu));
        // The grid counts records from 0 and the data set from 1. The focus is set explicitly
        // because the action works on the focused member.
        f.GridViewUsuarios()->DataController()->SetFocusedRecordIndex(membros.cdsUsuarioPorGrupo->RecNo() - 1);
        QString recusa;
        try {
            f.ActionRemoverExecute();
        } catch (const EValidationError& e) {
            recusa = e.message();
        }
        EXPECT_EQ(recusa, TDmUsuarioPorGrupo::MensagemRemocaoPropria());
        EXPECT_EQ(membros.cdsUsuarioPorGrupo->RecordCount(), 2);
        // The refusal comes before the confirmation, so the user is never asked about something
        // that will not happen.
        EXPECT_TRUE(perguntas.isEmpty());

        ASSERT_TRUE(membros.cdsUsuarioPorGrupo->Locate(u"USUARIO_ID"_s, GaUsuarioDiego));
        f.GridViewUsuarios()->DataController()->SetFocusedRecordIndex(membros.cdsUsuarioPorGrupo->RecNo() - 1);
        f.ActionRemoverExecute();
        EXPECT_EQ(perguntas, QStringList{u"Confirma a remoção deste usuário do grupo?"_s});
        EXPECT_EQ(membros.cdsUsuarioPorGrupo->RecordCount(), 1);
        // No right was ticked one by one; the group can be saved because full access is still on.
        f.ActionOkExecute();
    }));
    EXPECT_EQ(gaValor("SELECT string_agg(u.usuario_id || '@' || u.empresa_id, ',') FROM usuario_por_grupo u "
                      "JOIN grupo_usuario g ON g.grupo_usuario_id = u.grupo_usuario_id WHERE g.nome = '" + nome.toUtf8() + "'"),
              eu + u'@' + GaEmpresaCentral);
}

TEST_F(GrupoUsuarioMan, ContasDasEmpresasDoMenuSemRepetir)
{
    entrar(true);
    // Replaces the two companies set by the fixture, so the filter on the accounts has something
    // to leave out.
    TServicosCadastro::SetListaMenu([] { return QStringList{GaEmpresaPraia}; });
    // False because the action never saves, so editar cancels the form and the shared demo group
    // keeps its accounts.
    EXPECT_FALSE(editar(u"b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d03"_s, [](TFormGrupoUsuarioMan& f) {
        f.PageControlDireitos()->setCurrentWidget(f.TabContas());
        // Both accounts of the group are listed, even though only the branch is in the menu. The
        // company filter limits what can be added, not what is already there.
        EXPECT_EQ(f.Grupo()->Contas()->cds->RecordCount(), 2);
        // Only the branch's accounts are offered.
        QStringList oferecidas;
        for (int i = 0; i < f.ComboConta()->count(); ++i)
            oferecidas << f.ComboConta()->itemText(i);
        // The blank entry for "nothing chosen" is no account and would disturb the comparison.
        oferecidas.removeAll(QString());
        EXPECT_EQ(oferecidas, (QStringList{u"Bradesco - Cheques"_s, u"Caixa Filial Praia"_s, u"Cartão Corporativo"_s,
                                           u"Cartão Filial Praia"_s, u"Cheques Filial Praia"_s, u"Conta em Dólar"_s,
                                           u"Itaú - Filial Praia"_s}));
        {
            // Setting the value would normally start the choice by itself. With signals blocked,
            // the handler can be called directly and its exception caught here instead of inside a
            // signal.
            const QSignalBlocker bloqueio(f.ComboConta());
            f.ComboConta()->setValue(GaContaPraia);
        }
        QString recusa;
        try {
            f.ComboContaEscolhida();
        } catch (const EValidationError& e) {
            recusa = e.message();
            EXPECT_EQ(e.component(), f.ComboConta());
        }
        EXPECT_EQ(recusa, u"A conta selecionada já foi liberada."_s);
        // Chosen in the combo: appended at once, the combo cleared for the next one.
        f.ComboConta()->setValue(u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e04"_s);
        // Lets pending events run before the combo is examined, since clearing it belongs to the
        // handling of the choice.
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.ComboConta()->Value().isNull());
        EXPECT_EQ(f.Grupo()->Contas()->cds->RecordCount(), 3);
        EXPECT_EQ(f.Grupo()->Contas()->DESCRICAO->AsString(), u"Cartão Corporativo"_s);
        // Delete on the grid takes the focused account away, without a question.
        TDmContaGrupoUsuarioDataClient& contas = *f.Grupo()->Contas();
        QStringList erros;
        // Records any dialog that comes up while deleting. The list must stay empty, which proves
        // that no question was asked.
        const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
            erros << d.LabelMensagem()->text();
            return mrOk;
        });
        ASSERT_TRUE(contas.cds->Locate(u"CONTA_ID"_s, GaContaMatriz));
        f.GridViewContas()->DataController()->SetFocusedRecordIndex(contas.cds->RecNo() - 1);
        // The key is sent to the grid's site, the widget that takes the keyboard input, and not to
        // the grid around it.
        QTest::keyClick(f.GridContas()->Site(), Qt::Key_Delete);
        EXPECT_EQ(contas.cds->RecordCount(), 2);
        EXPECT_FALSE(contas.cds->Locate(u"CONTA_ID"_s, GaContaMatriz));
        EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    }));
}

TEST(GrupoUsuarioModule, NoMenuDeFuncionariosSoParaAcessoTotalComAListaEOEditorDosGrupos)
{
    // A private manager, so registering the whole catalogue does not touch the modules of the
    // other tests.
    TModuleManager modulos;
    TEntradaCatalogo entrada;
    for (const TEntradaCatalogo& e : TCatalogoModulos::Entradas({}))
        if (e.ClassName == u"TGrupoUsuarioModule"_s)
            entrada = e;
    ASSERT_TRUE(entrada.MenuSomenteAcessoTotal);
    std::unique_ptr<TModule> m = TCatalogoModulos::CriarModulo(modulos, entrada);
    auto* grupos = dynamic_cast<TGrupoUsuarioModule*>(m.get());
    ASSERT_NE(grupos, nullptr);
    EXPECT_EQ(grupos->ID(), u"35edd3ed-f380-41ff-b97b-9872fc365d66"_s);
    EXPECT_EQ(grupos->MenuCategory(), u"F&uncionários"_s);
    EXPECT_EQ(grupos->MenuCaption(), u"&Permissões de Acesso"_s);
    EXPECT_EQ(grupos->ImageIndex(), 14);
    // The module asks for no permission of its own. What limits it to full access is the catalogue
    // entry's flag, checked above.
    EXPECT_FALSE(grupos->RequirePermission());
    EXPECT_EQ(grupos->DataModuleClass(), &TDmGrupoUsuario::staticMetaObject);
    EXPECT_EQ(grupos->ManFormClass(), &TFormGrupoUsuarioMan::staticMetaObject);

    // Runs the program's registration once for each kind of user, with everything built anew in
    // each pass.
    for (const bool acessoTotal : {false, true}) {
        SCOPED_TRACE(acessoTotal ? "acesso total" : "sem acesso total");
        TModulePermissionManager conjuntos;
        DataModulePermissionManager().Clear();
        // Takes the messages sent during registration and drops them, as they are not what is
        // tested.
        conjuntos.SetReceptorMensagens([](const QString&) {});
        // Borrowed without ownership, as in the tree fixture. The entry has to be removed before
        // conjuntos goes out of scope at the end of the pass.
        TAppRegistry::Instance().Add<IModulePermissionSets>(
            std::shared_ptr<IModulePermissionSets>(&conjuntos, [](IModulePermissionSets*) {}), true);
        TCatalogoModulos::TCondicoes c;
        c.AcessoTotal = acessoTotal;
        // Runs in the program's order: the initial sets, then the permissions, then the modules.
        TCatalogoModulos::RegistrarConjuntosIniciais(conjuntos);
        TCatalogoModulos::RegistrarPermissoes(conjuntos, c);
        TCatalogoModulos::RegistrarModulos(modulos, c);
        TModule* registrado = modulos.FindModule(u"35edd3ed-f380-41ff-b97b-9872fc365d66"_s);
        // The module is registered in both passes. Full access decides only whether it appears in
        // the menu, so looking it up by id works for everybody.
        EXPECT_NE(dynamic_cast<TGrupoUsuarioModule*>(registrado), nullptr);
        // The null test keeps a failed lookup from crashing here, since the check above does not
        // stop the test.
        EXPECT_EQ(registrado && registrado->InMenu(), acessoTotal);
        modulos.Clear();
        TAppRegistry::Instance().Remove<IModulePermissionSets>();
        DataModulePermissionManager().Clear();
    }
}

} // namespace

#include "GruposAcesso_test.moc"

#endif
