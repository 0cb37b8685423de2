/*
 * Compiled only when ZINVO_HAS_LOCAL_SERVER is defined, since the cases save through a real server
 * and then check the rows with their own SQL. A small test module is given the class of a test
 * data module, and each case drives its list, editor or picker through a callback registered
 * before the call that opens the window. The fixture keeps one logged-in connection for the whole
 * suite, while the module and the recorded errors and messages are new for each test. Ownership is
 * checked through a static count of living data modules.
 */
#ifdef ZINVO_HAS_LOCAL_SERVER

// The entity module against the local server: the generic list it makes, new records, the three
// edits and who frees which data module, the permission ids and the catalogue's factory.
#include "ConexaoLocalTestSupport.h"
#include "FormsTestSupport.h"

#include "data/AppRegistry.h"
#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "data/ZinvoLib.h"
#include "forms/ui/BaseConsultaCadastro.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/FormAutoEdit.h"
#include "forms/ui/FormBaseEditDx.h"
#include "forms/ui/TratamentoExcecao.h"
#include "shell/EntityModule.h"
#include "shell/EntityModulePermission.h"
#include "shell/EntradaCatalogo.h"
#include "shell/ModulePermissionManager.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The demo customers (server/schema/03-arvore.sql) as a register.
class TDmClienteModuloTeste : public TCustomDM
{
    Q_OBJECT

public:
    // The module is handed only the staticMetaObject; Q_INVOKABLE is what lets
    // QMetaObject::newInstance reach this constructor.
    Q_INVOKABLE explicit TDmClienteModuloTeste(QObject* owner = nullptr) : TCustomDM(owner)
    {
        cds = AddDataSet(u"cdsCliente"_s);
        cds->setProviderName(u"dspArvoreCliente"_s);
        CLIENTE_ID = cds->CreateField(u"CLIENTE_ID"_s, TFieldType::ftString, 36);
        CLIENTE_ID->setVisible(false);
        // The id is hidden from the user but still goes into the update and identifies the row as
        // its key.
        CLIENTE_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
        NOME = cds->CreateField(u"NOME"_s, TFieldType::ftString, 60);
        NOME->setDisplayLabel(u"Nome"_s);
        cds->setPKField(CLIENTE_ID);
        // The tests fill only NOME on a new record, so their inserts depend on the key being
        // generated here.
        cds->setAutoGeneratePKID(true);
        SetDataSet(cds);
        ++Vivos;
    }
    ~TDmClienteModuloTeste() override { --Vivos; }

    // Instances alive now. Other data modules may exist at the same time, so tests compare it with
    // a value taken just before the step under test, not with zero.
    static inline int Vivos = 0;
    TQueryDataSet* cds;
    TField *CLIENTE_ID, *NOME;
};

namespace {

const QString IdModuloCliente = u"{6C1D6A52-0B7E-4C33-9B1E-2F1A7C9D4E11}"_s;

// Adds a suffix that is the same for the whole run, taken from the clock at the first call. The
// rows are not deleted afterwards, so without it an exact count by name would also find those of
// earlier runs. At 1700000000000 ms, "Cliente novo" becomes "Cliente novo loyw3v28".
QString marcaEntidade(const QString& prefixo)
{
    static const QString run = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    return prefixo + u' ' + run;
}

// Runs on a connection of its own, apart from the module's. The search path is set in the same
// batch, so table names need no schema; values must already be quoted in the text.
void sqlEntidade(const QString& texto)
{
    auto db = PgTestCluster::instance().connect();
    PgTestCluster::exec(db.get(), "SET search_path TO demo; " + texto.toUtf8());
}

// The argument starts with the table name, because it is glued to "demo.": "arvore_cliente WHERE
// nome = 'x'" becomes "SELECT count(*) FROM demo.arvore_cliente WHERE nome = 'x'". A count yields
// one row even when nothing matches, so cell 0,0 can be read directly.
int contarEntidade(const QString& where)
{
    auto db = PgTestCluster::instance().connect();
    auto r = PgTestCluster::exec(db.get(), "SELECT count(*) FROM demo." + where.toUtf8());
    return QByteArray(PQgetvalue(r.get(), 0, 0)).toInt();
}

// Sets a data module class but no form classes, so the tests get the generic list and the
// generated editor.
class TModuloClienteTeste : public TEntityModule
{
public:
    TModuloClienteTeste()
    {
        SetID(IdModuloCliente);
        SetMenuCategory(u"&Cadastros"_s);
        // The ampersand is menu markup; the list and editor titles are expected without it, as
        // "Clientes de Teste".
        SetMenuCaption(u"&Clientes de Teste"_s);
        SetRequirePermission(false);
        SetDataModuleClass(&TDmClienteModuloTeste::staticMetaObject);
    }
    int preparacoes = 0;
    // Counts the calls instead of preparing anything; a selection must make exactly one.
    void PrepararSelecao(QWidget*) override { ++preparacoes; }
};

class EntityModule : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (PgTestCluster::instance().available())
            conexao();
    }
    // Both statics are initialised on the first call only, so later calls return the same
    // logged-in connection. If the login throws, conectado stays uninitialised and the next call
    // tries again.
    static TClientConnectionRest& conexao()
    {
        static TClientConnectionRest c;
        static const bool conectado = [] {
            ConectarLocal(c, u"demo"_s, LocalTestServer::demoPassword);
            return true;
        }();
        Q_UNUSED(conectado)
        return c;
    }
    void SetUp() override
    {
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        conexao();
        // Errors that would be shown on screen are kept as text, so a test can assert that there
        // were none. EAbort is caught first and leaves no trace in the list. The lambda holds
        // this, so TearDown has to remove it before the fixture dies.
        SetTratadorExcecaoTela([this](std::exception_ptr erro, QWidget*) {
            try {
                std::rethrow_exception(erro);
            } catch (const EAbort&) {
            } catch (const Exception& e) {
                erros << e.message();
            }
        });
        // Each dialogue is noted as "title|message" and answered with OK, so no test waits for a
        // user.
        m_resposta = std::make_unique<TRespostaAutomaticaDialogo>([this](TDialogoMensagem& d) {
            mensagens << d.LabelTitulo()->text() + u'|' + d.LabelMensagem()->text();
            return mrOk;
        });
        modulo = TModule::Criar<TModuloClienteTeste>();
    }
    // The module goes first, while the dialogue answers and the error handler are still in place.
    // This also runs after a skipped SetUp, when both pointers are null and the resets do nothing.
    void TearDown() override
    {
        modulo.reset();
        m_resposta.reset();
        SetTratadorExcecaoTela(nullptr);
    }

    static QLineEdit* editorDe(TFormBaseEditDx& f, const QString& campo)
    {
        for (QLineEdit* e : f.findChildren<QLineEdit*>())
            if (e->property("zinvoCampo").toString() == campo || e->objectName().contains(campo, Qt::CaseInsensitive))
                return e;
        return nullptr;
    }

    std::unique_ptr<TModuloClienteTeste> modulo;
    QStringList erros, mensagens;

private:
    std::unique_ptr<TRespostaAutomaticaDialogo> m_resposta;
};

} // namespace

TEST_F(EntityModule, GenericListIsNamedAfterTheModuleAndOwnsItsDataModule)
{
    QWidget dono;
    QWidget* form = modulo->GetFormInstance(&dono);
    auto* lista = qobject_cast<TFormBaseConsultaCadastro*>(form);
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->parentWidget(), &dono);
    // The module id, stripped of its GUID punctuation, is part of the name, so lists of different
    // modules do not share one.
    EXPECT_EQ(lista->objectName(), u"FormBaseConsultaCadastro"_s + RemoverFormatacaoGUID(modulo->ID()));
    EXPECT_EQ(lista->windowTitle(), u"Clientes de Teste"_s);
    EXPECT_EQ(lista->GetDocumentID(), modulo->ID());
    ASSERT_NE(lista->DataModule(), nullptr);
    // Being a child of the list is what frees the data module along with it.
    EXPECT_EQ(lista->DataModule()->parent(), lista);
    EXPECT_EQ(lista->DataModule()->ModuleID(), modulo->ID());
    EXPECT_EQ(lista->EntityModule(), static_cast<IEntityModule*>(modulo.get()));
    EXPECT_EQ(lista->DataSet(), lista->DataModule()->DataSet());
    // Taken while the list is open, so it includes the list's own data module and must drop by
    // one. Deleting the form also detaches it from dono, which therefore does not delete it again.
    const int antes = TDmClienteModuloTeste::Vivos;
    delete form;
    EXPECT_EQ(TDmClienteModuloTeste::Vivos, antes - 1);

    // A data module of the caller stays the caller's.
    std::unique_ptr<TDmClienteModuloTeste> dm(TCustomDM::Criar<TDmClienteModuloTeste>());
    bool abriu = false;
    // Compares the pointer, so the event counts only if it carries the caller's data module.
    modulo->OnAfterOpen = [&](TCustomDM* d) { abriu = d == dm.get(); };
    std::unique_ptr<QWidget> outra(modulo->GetFormInstance(&dono, dm.get()));
    auto* lista2 = qobject_cast<TFormBaseConsultaCadastro*>(outra.get());
    ASSERT_NE(lista2, nullptr);
    EXPECT_EQ(lista2->DataModule(), dm.get());
    lista2->ActionPesquisarExecute();
    EXPECT_TRUE(abriu);
    // The list goes before dm; had it owned the data module, the next line would read freed
    // memory.
    outra.reset();
    EXPECT_NE(dm->DataSet(), nullptr);
}

TEST_F(EntityModule, NewOnAClosedDataSetInsertsExactlyOneRecordInTheGeneratedEditor)
{
    std::unique_ptr<TDmClienteModuloTeste> dm(TCustomDM::Criar<TDmClienteModuloTeste>());
    const QString nome = marcaEntidade(u"Cliente novo"_s);
    QString titulo, classe;
    bool inserindo = false;
    // The -1 cannot pass for a real count if the editor callback never runs.
    int registros = -1, inseridos = 0;
    modulo->OnAfterInsert = [&](TCustomDM*) { ++inseridos; };
    // Runs while Novo is still waiting on the editor, so capturing locals by reference is fine.
    // What it sees is stored and checked after Novo returns.
    AoAbrirEditor([&](TFormBaseEditDx& f) {
        titulo = f.windowTitle();
        classe = QString::fromLatin1(f.metaObject()->className());
        inserindo = f.DataSet()->State() == TDataSetState::dsInsert;
        f.DataSet()->FieldByName(u"NOME"_s).setAsString(nome);
        f.ActionOkExecute();
    });
    EXPECT_TRUE(modulo->Novo(dm.get(), false));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    EXPECT_EQ(classe, u"TFormAutoEdit"_s);
    EXPECT_EQ(titulo, u"Clientes de Teste"_s);
    EXPECT_TRUE(inserindo);
    EXPECT_EQ(inseridos, 1);
    // One record, although the table has other customers: opening the closed data set for the
    // insert loads none of them.
    EXPECT_EQ(dm->cds->RecordCount(), 1);
    // An empty change log shows the insert was sent, not just posted locally; the SQL count then
    // confirms it in the database.
    EXPECT_EQ(dm->cds->ChangeCount(), 0);
    EXPECT_EQ(contarEntidade(u"arvore_cliente WHERE nome = '%1'"_s.arg(nome)), 1);

    // A record already being inserted is taken as it is.
    const QString segundo = marcaEntidade(u"Cliente inserindo"_s);
    // The pending record is not counted yet: the editor sees 1, the customer saved above, and the
    // total becomes 2 after OK. A further insert by Novo would show in the name the editor finds.
    dm->cds->Append();
    dm->cds->FieldByName(u"NOME"_s).setAsString(segundo);
    AoAbrirEditor([&](TFormBaseEditDx& f) {
        registros = f.DataSet()->RecordCount();
        EXPECT_EQ(f.DataSet()->FieldByName(u"NOME"_s).AsString(), segundo);
        f.ActionOkExecute();
    });
    EXPECT_TRUE(modulo->Novo(dm.get(), false));
    EXPECT_EQ(registros, 1);
    EXPECT_EQ(dm->cds->RecordCount(), 2);
    EXPECT_EQ(contarEntidade(u"arvore_cliente WHERE nome = '%1'"_s.arg(segundo)), 1);
}

TEST_F(EntityModule, EditByIdFreesItsOwnDataModuleAndKeepsTheCallers)
{
    // Lower-cased here and again when read back, so the comparison ignores the case of the GUID.
    const QString id = NovoGUID().toLower();
    const QString nome = marcaEntidade(u"Cliente editar"_s);
    sqlEntidade(u"INSERT INTO arvore_cliente (cliente_id, nome) VALUES ('%1', '%2')"_s.arg(id, nome));

    // Turns null by itself when the data module is destroyed. It would also be null if no editor
    // had opened, which the count of the changed name rules out.
    QPointer<TCustomDM> proprio;
    AoAbrirEditor([&](TFormBaseEditDx& f) {
        proprio = f.DataModule();
        f.DataSet()->FieldByName(u"NOME"_s).setAsString(nome + u" alterado"_s);
        f.ActionOkExecute();
    });
    // Taken before Editar makes its own data module, so an equal count afterwards means that one
    // was freed.
    const int vivos = TDmClienteModuloTeste::Vivos;
    EXPECT_TRUE(modulo->Editar(id));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    EXPECT_TRUE(proprio.isNull());
    EXPECT_EQ(TDmClienteModuloTeste::Vivos, vivos);
    EXPECT_EQ(contarEntidade(u"arvore_cliente WHERE nome = '%1 alterado'"_s.arg(nome)), 1);

    std::unique_ptr<TDmClienteModuloTeste> dm(TCustomDM::Criar<TDmClienteModuloTeste>());
    TCustomDM* usado = nullptr;
    AoAbrirEditor([&](TFormBaseEditDx& f) {
        usado = f.DataModule();
        f.ActionCancelarExecute();
    });
    // Cancelling makes Editar return false. The caller's data module survives and stays on the
    // requested record, though it was never opened here.
    EXPECT_FALSE(modulo->Editar(dm.get(), id));
    EXPECT_EQ(usado, dm.get());
    EXPECT_NE(dm->DataSet(), nullptr);
    EXPECT_EQ(dm->cds->FieldByName(u"CLIENTE_ID"_s).AsString().toLower(), id);

    // The current record of the caller's data module.
    AoAbrirEditor([&](TFormBaseEditDx& f) {
        usado = f.DataModule();
        f.ActionCancelarExecute();
    });
    EXPECT_FALSE(modulo->Editar(dm.get(), true));
    EXPECT_EQ(usado, dm.get());

    // A record that is gone is told and opens nothing.
    EXPECT_FALSE(modulo->Editar(NovoGUID()));
    // The list has been filling since SetUp, so this also proves the earlier edits showed no
    // message.
    EXPECT_EQ(mensagens.size(), 1);
}

TEST_F(EntityModule, SelectRunsTheListAsAPickerOverTheCallersDataModule)
{
    const QString id = NovoGUID().toLower();
    const QString nome = marcaEntidade(u"Cliente escolhido"_s);
    sqlEntidade(u"INSERT INTO arvore_cliente (cliente_id, nome) VALUES ('%1', '%2')"_s.arg(id, nome));
    std::unique_ptr<TDmClienteModuloTeste> dm(TCustomDM::Criar<TDmClienteModuloTeste>());
    // The name is unique to this run, so the data set holds just the inserted row and the picker's
    // current record is known.
    dm->cds->AddCondition(u"NOME"_s, qcEqual, nome);
    dm->cds->Open();
    QString titulo;
    AoAbrirModal([&](QWidget* w) {
        auto* lista = qobject_cast<TFormBaseConsultaCadastro*>(w);
        ASSERT_NE(lista, nullptr);
        titulo = lista->windowTitle();
        // Must be checked inside the callback, while the list is on screen: isVisible is false for
        // a child of a hidden window.
        EXPECT_TRUE(lista->ActionSelecionar->isVisible());
        lista->ActionSelecionar->trigger();
    });
    EXPECT_TRUE(modulo->Selecionar(dm.get()));
    EXPECT_EQ(modulo->preparacoes, 1);
    EXPECT_EQ(titulo, u"Clientes de Teste - Selecione um registro"_s);
    EXPECT_EQ(dm->cds->FieldByName(u"CLIENTE_ID"_s).AsString().toLower(), id);
}

TEST_F(EntityModule, PermissionIdsComeFromTheRegistersPermissionSet)
{
    EXPECT_TRUE(modulo->EditPermissionID().isEmpty());
    const QString id = u"{0D4B8F63-3C2A-4E8E-8B5B-7A4C1E9F2D31}"_s;
    auto conjunto = std::make_unique<TEntityModulePermission>(id, u"Clientes com Direitos"_s);
    conjunto->SetDataModuleClass(u"TDmClienteModuloTeste"_s);
    conjunto->SetEditPermissionID(u"{11111111-2222-3333-4444-555555555555}"_s);
    conjunto->SetDeletePermissionID(u"{21111111-2222-3333-4444-555555555555}"_s);
    conjunto->SetRestaurarPermissionID(u"{31111111-2222-3333-4444-555555555555}"_s);
    // Read before std::move gives the set away and leaves conjunto null.
    const QString edicao = conjunto->EditPermissionID(), exclusao = conjunto->DeletePermissionID(),
                  restauracao = conjunto->RestaurarPermissionID();
    // The set's messages go nowhere: the default receiver would load the session's rights for
    // good, and a later login in this program would find the demo user's rights still there.
    ModulePermissionManager().SetReceptorMensagens([](const QString&) {});
    // A guard rather than a last line, so the default receiver returns even if the test leaves
    // early.
    const auto receptorPadrao = qScopeGuard([] { ModulePermissionManager().SetReceptorMensagens({}); });
    ModulePermissionManager().RegisterModulePermissions(std::move(conjunto));
    struct TModuloComDireitos : TEntityModule
    {
        // The id is the link: it equals the one the set was registered under.
        explicit TModuloComDireitos(const QString& id)
        {
            SetID(id);
            SetMenuCaption(u"Clientes com Direitos"_s);
            SetDataModuleClass(&TDmClienteModuloTeste::staticMetaObject);
        }
    };
    auto comDireitos = TModule::Criar<TModuloComDireitos>(id);
    // Two empty strings would compare equal below, so the id must first be shown to have a value.
    EXPECT_FALSE(edicao.isEmpty());
    EXPECT_EQ(comDireitos->EditPermissionID(), edicao);
    EXPECT_EQ(comDireitos->DeletePermissionID(), exclusao);
    EXPECT_EQ(comDireitos->RestaurarPermissionID(), restauracao);
}

TEST_F(EntityModule, TheCatalogueMakesARegisterOnlyOnceItsClassesAreRegistered)
{
    TEntradaCatalogo e;
    e.ClassName = u"TClienteModuloTesteModule"_s;
    e.Tipo = TEntradaCatalogo::tcEntidade;
    e.ID = u"{7E2F0C55-6A1B-4D3C-8E9F-0A1B2C3D4E5F}"_s;
    e.Categoria = u"&Cadastros"_s;
    e.Caption = u"Clientes do &Catálogo"_s;
    e.RequerPermissao = false;
    e.DataModuleClass = u"TDmClienteModuloTeste"_s;
    // The entry names its data module as text; while that name leads to no registered class, the
    // factory returns null.
    EXPECT_EQ(TEntityModule::CriarDoCatalogo(e), nullptr);
    if (!TAppRegistry::Instance().FindClass(TDmClienteModuloTeste::staticMetaObject))
        TAppRegistry::Instance().AddClass<TDmClienteModuloTeste>();
    std::unique_ptr<TModule> m = TEntityModule::CriarDoCatalogo(e);
    // The cast only looks at the module; m keeps ownership.
    auto* entidade = dynamic_cast<TEntityModule*>(m.get());
    ASSERT_NE(entidade, nullptr);
    EXPECT_EQ(entidade->Caption(), u"Clientes do Catálogo"_s);
    EXPECT_EQ(entidade->DataModuleClass(), &TDmClienteModuloTeste::staticMetaObject);
    // A list form named but not registered keeps the register unavailable.
    e.FormClass = u"TFormClienteModuloTesteCon"_s;
    // Only FormClass differs from the entry that worked: an empty name is accepted, an unknown one
    // is not.
    EXPECT_EQ(TEntityModule::CriarDoCatalogo(e), nullptr);
}

#include "EntityModule_test.moc"

#endif
