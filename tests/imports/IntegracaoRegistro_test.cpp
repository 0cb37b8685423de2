// The integration registry, the built-in descriptor's run and the import entry against the local
// server: the per-user login asked first, the screen skipped on request, the usage event and the
// debug log without secrets.
#include "FormsTestSupport.h"
#include "IntegracaoTeste.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/ILog.h"
#include "data/Log.h"
#include "data/LookupData.h"
#include "data/ValidationError.h"
#include "forms/ui/DialogoMensagem.h"
#include "imports/ClassesIntegracao.h"
#include "imports/DmIntegracaoDataClient.h"
#include "imports/Integracao.h"
#include "imports/IntegracaoManager.h"
#include "imports/RegistrarImports.h"
#include "imports/ui/FormBaseIntegracao.h"
#include "imports/ui/FormIntegracaoUsuarioMan.h"
#include "imports/ui/ImportacaoVenda.h"
#include "imports/ui/ProcessoImportacao.h"
#include "imports/ui/RegistrarTelasImportacao.h"
#include "registers/DmProduto.h"
#include "registers/DmVendedor.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/UsuarioIntegracaoDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ui/DmProdutoRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormVendaMan.h"
#include "shell/AutorizacaoDataClient.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include "sales/ProdutoVendaDataClient.h"

#include <QLabel>
#include <QLineEdit>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// The bookings and the person the passengers become, for the modules the runs create.
struct TFluxoTeste
{
    // The module's constructor copies this list, so a test has to fill or change it before the
    // import starts; later edits do not reach a module already created.
    std::vector<TReservaTeste> Reservas;
    QString Passageiro;
    // Raised by the module's constructor, so zero proves that an import stopped before it created
    // a module.
    int Criados = 0;
    int TelasMostradas = 0;
};
// The descriptor gives its module and screen as class names, so a test cannot pass arguments to
// their constructors. This one static object carries the test's data to them and their counts
// back. It outlives a test, which is why the fixture resets it before each one.
TFluxoTeste& fluxo()
{
    static TFluxoTeste f;
    return f;
}

} // namespace

// The import module of the test descriptor.
class TDmImportacaoFluxoTeste : public TIntegracaoTeste
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmImportacaoFluxoTeste(QObject* owner = nullptr) : TIntegracaoTeste(owner)
    {
        Reservas = fluxo().Reservas;
        ++fluxo().Criados;
    }
};

// A query screen whose dialogs answer by themselves: every passenger becomes the test's person
// and the product line is confirmed as it came.
class TFormConsultaFluxoTeste : public TFormBaseIntegracao
{
    Q_OBJECT

public:
    // Q_INVOKABLE exposes the constructor to Qt's meta-object system, which creating an object
    // from a registered meta-object depends on.
    Q_INVOKABLE explicit TFormConsultaFluxoTeste(QWidget* parent = nullptr) : TFormBaseIntegracao(parent) {}

    void SetDataModule(TDmBaseIntegracao* Value) override
    {
        // The base goes first so that the two handlers set below are the ones in place when this
        // method returns.
        TFormBaseIntegracao::SetDataModule(Value);
        // The lambda is stored in the module whose pointer it captures, so the pointer stays valid
        // as long as the handler does.
        Value->OnVincularPassageiros = [Value] {
            TQueryDataSet& p = *Value->Venda->Produto()->FPassageiro->cds;
            TDataSetHelper::ForEach(p, [&] {
                // The handler posts each passenger row separately, since an edit left open would
                // still be pending when the loop moves to the next row.
                p.Edit();
                p.FieldByName(u"PESSOA_ID"_s).setAsString(fluxo().Passageiro);
                p.Post();
            });
            return true;
        };
        Value->OnEditarProduto = [Value] {
            Value->Venda->cdsVendasProdutos->Post();
            return true;
        };
    }
};

namespace {

// A built-in descriptor over the module and screen above.
class TDescritorTeste : public TIntegracao
{
public:
    // With LoginPorUsuario the descriptor requires a user and password per user, which makes the
    // import open the login editor when the current user has no login stored.
    TDescritorTeste(const QString& ID, bool LoginPorUsuario, int* Destruidos = nullptr) : FDestruidos(Destruidos)
    {
        setFornecedorID(ID);
        setNome(u"Reservas de Teste"_s);
        setURIAjudaTelaImportacao(u"importar-reservas-teste"_s);
        setUsuarioSenhaRequeridos(LoginPorUsuario);
        // Both names have to match the classes the fixture registers in TClassesIntegracao;
        // renaming a class without changing its text here breaks the link.
        FormClass = u"TFormConsultaFluxoTeste"_s;
        DmIntegracaoClass = u"TDmImportacaoFluxoTeste"_s;
    }
    ~TDescritorTeste() override
    {
        // Counting in the destructor lets a test see when the manager frees a descriptor it
        // replaces.
        if (FDestruidos)
            ++*FDestruidos;
    }
    // Read on each run rather than at registration, so a test can set it through the raw pointer
    // after the manager has taken the descriptor.
    bool SemTela = false;

protected:
    // True asks for the query screen. False skips it, and then this method has to do the screen's
    // part itself: load the bookings and leave cdsVendas on the one to import.
    bool ExibirConsultaVendas(TDmBaseIntegracao& DataModule) override
    {
        if (!SemTela)
            return true;
        // Null dates are enough here because the test module's query ignores the period and lists
        // all its bookings.
        DataModule.ConsultarVendas(QDateTime(), QDateTime());
        DataModule.cdsVendas->First();
        return false;
    }

private:
    int* FDestruidos = nullptr;
};

class TAnalyticsImportacao : public TAnalytics
{
public:
    void TrackEvent(const QString& event, const QString& description, int amount, const QVariant& details) override
    {
        eventos << u"%1|%2|%3|%4"_s.arg(event, description).arg(amount).arg(details.toString());
    }
    QStringList eventos;
};

// Gathers the messages of all levels in one list, so a secret written at any level is found by a
// single search of the text. For exceptions only the message is kept.
class TLogImportacao : public ILog
{
public:
    QString Name() const override { return u"captura-importacao"_s; }
    void Started() override {}
    void Finished() override {}
    // In these overrides m is the message and hides the mutex of the same name; the lock is taken
    // inside add, where m is the mutex again.
    void Info(const QString& m) override { add(m); }
    void Warning(const QString& m) override { add(m); }
    void Debug(const QString& m) override { add(m); }
    void Exception(const std::exception_ptr&, const QString& m) override { add(m); }
    void Custom(const QString& m) override { add(m); }
    void SQL(const QString& m) override { add(m); }
    QString texto()
    {
        std::lock_guard l(m);
        return linhas.join(u'\n');
    }
    void limpar()
    {
        std::lock_guard l(m);
        linhas.clear();
    }

private:
    void add(const QString& s)
    {
        std::lock_guard l(m);
        linhas << s;
    }
    // Guards linhas, since log messages may arrive from another thread while a test reads or
    // clears the list.
    std::mutex m;
    QStringList linhas;
};

// Returns the one capture shared by the tests and tries to register it on each call. A handler
// already present makes AddHandler throw, which is ignored; one removed in the meantime is added
// again. Text from earlier tests stays until limpar is called.
TLogImportacao& logImportacao()
{
    static const std::shared_ptr<TLogImportacao> c = std::make_shared<TLogImportacao>();
    try {
        TLog::AddHandler(c);
    } catch (const ::Exception&) {
        // Still registered.
    }
    return *c;
}

} // namespace

// Registers two descriptors under one id and expects the second to replace and free the first. It
// also fixes the form of the key: the id goes in uppercase with braces and is found in lowercase
// without them.
TEST(IntegracaoManager, SubstituiLiberaENormalizaOId)
{
    TIntegracaoManager& m = TIntegracaoManager::Instance();
    int destruidos = 0;
    const QString braced = u"{63DFC32E-1CB8-4AA4-927F-9176E5385AE4}"_s;
    auto primeiro = std::make_unique<TDescritorTeste>(braced, false, &destruidos);
    auto segundo = std::make_unique<TDescritorTeste>(braced, true, &destruidos);
    // Taken before the move, because segundo is empty once the manager owns the descriptor.
    TDescritorTeste* esperado = segundo.get();
    m.RegisterIntegracao(std::move(primeiro));
    m.RegisterIntegracao(std::move(segundo));
    // Exactly one: the replaced descriptor is gone and its successor is still alive.
    EXPECT_EQ(destruidos, 1);
    EXPECT_EQ(m.Item(u"63dfc32e-1cb8-4aa4-927f-9176e5385ae4"_s), esperado);
    EXPECT_TRUE(m.Integracoes().contains(esperado));
    EXPECT_TRUE(m.FornecedoresComAutenticacaoPorUsuario().contains(u"63dfc32e-1cb8-4aa4-927f-9176e5385ae4"_s));

    // Normalization happens at registration and not at lookup, so the braced and the uppercase
    // spelling both miss, although they name the same id. With fnValidationError a miss is an
    // exception.
    for (const QString& ausente : {braced, u"63DFC32E-1CB8-4AA4-927F-9176E5385AE4"_s}) {
        try {
            m.Item(ausente, TFormaNotificacao::fnValidationError);
            ADD_FAILURE() << "found " << ausente.toStdString();
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), TIntegracaoManager::MensagemNaoCarregada);
        }
    }
    int mostradas = 0;
    QString texto;
    // The hook is set before the lookup because the message box is modal: Item does not return
    // until the box is closed, which the hook does after reading its labels.
    AoAbrirModal([&](QWidget* w) {
        ++mostradas;
        for (QLabel* l : w->findChildren<QLabel*>())
            texto += l->text();
        w->close();
    });
    // With fnMensagemErro a miss shows the message to the user and returns null instead of
    // throwing, so a caller in this mode has to test the result.
    EXPECT_EQ(m.Item(braced, TFormaNotificacao::fnMensagemErro), nullptr);
    // Events still queued are run before counting, so a second box opened late would be noticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(mostradas, 1);
    EXPECT_TRUE(texto.contains(u"Não foi possível carregar os dados desta integração."_s)) << texto.toStdString();
}

// Checks the exact log text of a configuration. The extra data keeps its keys and their order but
// loses all values, even url_ws, whose address is readable in the URL line above.
TEST(ProcessoImportacao, LogSemSenhaNemValoresAdicionais)
{
    TDadosIntegracao c;
    c.Nome = u"Agência Centro"_s;
    c.URL = u"https://ws.exemplo.com.br/reservas"_s;
    c.Usuario = u"agente"_s;
    c.Senha = u"s3gr3d0-da-senha"_s;
    c.DadosAdicionais = uR"({"url_ws":"https://ws.exemplo.com.br/reservas","api_key":"CHAVE-9f8e7d","pin":"4321"})"_s;
    const QString log = TProcessoImportacao::TextoLog(u"Reservas de Teste"_s, c);
    // The mask has a fixed length: the sixteen characters of this password become eight asterisks,
    // so the log does not reveal its length either.
    EXPECT_EQ(log, u"[Integração] Reservas de Teste\r\nNome: Agência Centro\r\nURL: https://ws.exemplo.com.br/reservas\r\n"
                   "Usuario: agente\r\nSenha: ********\r\nDados Adicionais: "
                   "{\"url_ws\":\"********\",\"api_key\":\"********\",\"pin\":\"********\"}\r\n"_s);
    // An empty password is logged as empty and not as asterisks, so the log still tells that none
    // was set.
    c.Senha.clear();
    // Text that is not JSON has no keys to keep and no values to pick out for masking, so its
    // content must not appear in the log.
    c.DadosAdicionais = u"não é json 4321"_s;
    const QString semSenha = TProcessoImportacao::TextoLog(u"X"_s, c);
    EXPECT_TRUE(semSenha.contains(u"Senha: \r\n"_s));
    EXPECT_FALSE(semSenha.contains(u"4321"_s));
}

namespace {

class ImportacaoPeloDescritor : public TImportacaoServidorTeste
{
protected:
    // Called by the base SetUp once the server is known to be available. Classes and shared
    // lookups are registered first, then the data the modules will copy is filled.
    void SetUpImportacao() override
    {
        RegistrarImports();
        RegistrarTelasImportacao();
        configuracoesDoTeste();
        for (const QMetaObject* m : {&TDmImportacaoFluxoTeste::staticMetaObject, &TFormConsultaFluxoTeste::staticMetaObject})
            TClassesIntegracao::Registrar(*m);
        // The static object still holds the bookings and counts of the previous test, so it is
        // emptied before being filled.
        fluxo() = {};
        fluxo().Passageiro = vendaSrvPessoa("Passageiro importado");
        TReservaTeste reserva;
        reserva.Documento = u"LOCFLX1"_s;
        // The other dates derive from this one: the line starts 30 days later, on 20 December
        // 2026, and the leg leaves that day at 08:00.
        reserva.Data = QDate(2026, 11, 20);
        reserva.Passageiro = u"Ana Fluxo"_s;
        reserva.Passageiros = {{u"Ana Fluxo"_s, u"PAX-FLX"_s}};
        reserva.Trechos = {{u"GRU"_s, u"SDU"_s}};
        fluxo().Reservas = {reserva};
        TIntegracao::Analytics = &analytics;
        logImportacao().limpar();
    }
    void TearDown() override
    {
        // The static pointer refers to a member of this fixture, which is destroyed after the
        // test, so it has to be cleared first.
        TIntegracao::Analytics = nullptr;
        TImportacaoServidorTeste::TearDown();
    }
    // A descriptor registered under a new supplier id and a configuration of it; the
    // configuration's id.
    QString configurar(bool LoginPorUsuario, TDescritorTeste** Descritor = nullptr,
                       const TInfoTelaCadastroUsuario* Tela = nullptr)
    {
        // A fresh id on each call keeps this descriptor from replacing one registered earlier,
        // since the manager outlives the test and holds one descriptor per id.
        const QString fornecedor = QUuid::createUuid().toString(QUuid::WithoutBraces);
        auto d = std::make_unique<TDescritorTeste>(fornecedor, LoginPorUsuario);
        if (Tela)
            d->TelaCadastroUsuario = *Tela;
        // The move hands over ownership but does not relocate the object, so this pointer stays
        // usable while the manager keeps the descriptor.
        if (Descritor)
            *Descritor = d.get();
        TIntegracaoManager::Instance().RegisterIntegracao(std::move(d));
        std::unique_ptr<TDmIntegracaoDataClient> dm(TCustomDM::Criar<TDmIntegracaoDataClient>());
        dm->cds->OpenEmpty();
        dm->cds->Append();
        dm->INTEGRACAO_FORNECEDOR_ID->setAsString(fornecedor);
        dm->DESCRICAO->setAsString(nomeUnico("Reservas"));
        dm->ATIVA->setAsString(u"1"_s);
        // Both values are looked for later: the address is the detail of the usage event, and the
        // key must be absent from the log.
        dm->DADOS_ADICIONAIS->setAsString(uR"({"url_ws":"https://reservas.exemplo.com.br","api_key":"CHAVE-FLX-77"})"_s);
        dm->cds->Post();
        const QString id = dm->INTEGRACAO_ID->AsString();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a QString.
        EXPECT_EQ(dm->cds->ApplyUpdates(0), 0) << dm->cds->ReconcileMessage().toStdString();
        return id;
    }
    static void importar(TVendaTeste& t, const QString& Integracao)
    {
        // The import is reached through the interface in TAppRegistry and not by calling its
        // class, so the registration done in SetUpImportacao is tested as well.
        TAppRegistry::Instance().Get<IImportacaoVenda>()->Importar(t.v(), Integracao, nullptr);
    }
    // The screen picks the first booking and confirms.
    static void escolherPrimeira()
    {
        // This merely sets the hook, so it has to be called before the import that opens the
        // screen. The lambda runs later, inside the modal call.
        AoAbrirModal([](QWidget* w) {
            auto* tela = qobject_cast<TFormConsultaFluxoTeste*>(w);
            // A failed ASSERT leaves this lambda and not the test that set the hook.
            ASSERT_NE(tela, nullptr) << w->metaObject()->className();
            ++fluxo().TelasMostradas;
            // A booking an earlier test imported is imported again.
            tela->Perguntar = [](const QString&) { return true; };
            tela->DataModule()->ConsultarVendas(QDateTime(), QDateTime());
            tela->DataModule()->cdsVendas->First();
            EXPECT_TRUE(tela->ActionOKExecute());
        });
    }
    // Reads a column of the demo user's login for one configuration. The aggregate returns a row
    // even when nothing matches, so a missing login comes back as "<nenhum>"; a null column gives
    // the same text. The column name goes into the SQL as it stands.
    static QString loginGravado(const QString& Integracao, const char* coluna = "login")
    {
        return valorDemo(QByteArray("SELECT coalesce(max(") + coluna +
                         "), '<nenhum>') FROM usuario_integracao WHERE integracao_id = '" + Integracao.toUtf8() +
                         "' AND usuario_id = (SELECT usuario_id FROM usuario WHERE lower(login) = 'demo')");
    }
    TAnalyticsImportacao analytics;
};

// Types the login (and the password when given) into the login editor and confirms.
// Then runs Depois (the hook of the next window).
void digitarLogin(const QString& Login, const QString& Senha, bool* SenhaVisivel = nullptr,
                  std::function<void()> Depois = {})
{
    // Captures by value because digitarLogin returns before the editor opens. SenhaVisivel is
    // copied as a pointer, so its target has to live until the import has run.
    AoAbrirEditor([=](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormIntegracaoUsuarioMan&>(e);
        EXPECT_EQ(f.windowTitle(), u"Usuário Integração"_s);
        if (SenhaVisivel)
            *SenhaVisivel = f.LayoutItemSenhaVisivel();
        f.EditUsuario()->setText(Login);
        // In Qt setText does not emit textEdited, so the signal is sent by hand for the editor to
        // react as it does to typing.
        emit f.EditUsuario()->textEdited(Login);
        // An empty password means the field is left untouched, which is what a login without a
        // password field needs.
        if (!Senha.isEmpty()) {
            f.EditSenha()->setText(Senha);
            emit f.EditSenha()->textEdited(Senha);
        }
        try {
            // Saving directly first lets an exception reach this catch and fail the test with its
            // message; the OK action then closes the editor.
            f.Salvar();
        } catch (const ::Exception& x) {
            ADD_FAILURE() << x.message().toStdString();
        }
        f.ActionOkExecute();
        EXPECT_FALSE(f.isVisible());
        // The query screen opens after this editor within the same import, so its hook is set
        // here, once the editor is closed.
        if (Depois)
            Depois();
    });
}

} // namespace

TEST_F(ImportacaoPeloDescritor, LoginPedidoAntesGravadoEUsadoNaImportacao)
{
    const QString integracao = configurar(true);
    TVendaTeste t;
    importacaoNovaVenda(t, vendaSrvPessoa("Pagante"), QDate(2026, 12, 1));

    // Cancelling the login editor imports nothing and creates nothing.
    AoAbrirEditor([](TFormBaseEditDx& e) { e.ActionCancelarExecute(); });
    importar(t, integracao);
    // The login comes before the module in the run, so a cancelled editor leaves no module behind.
    EXPECT_EQ(fluxo().Criados, 0);
    EXPECT_EQ(t.v().cdsVendasProdutos->RecordCount(), 0);
    EXPECT_EQ(loginGravado(integracao), u"<nenhum>"_s);

    // One import opens two windows here, the login editor and then the query screen, so the second
    // hook is passed along to be set by the first.
    digitarLogin(u"agente.fluxo"_s, u"senha-do-agente-55"_s, nullptr, &escolherPrimeira);
    importar(t, integracao);
    EXPECT_EQ(loginGravado(integracao), u"agente.fluxo"_s);
    EXPECT_EQ(fluxo().TelasMostradas, 1);
    ASSERT_EQ(t.v().cdsVendasProdutos->RecordCount(), 1);
    EXPECT_EQ(t.p("DOCUMENTO").AsString(), u"LOCFLX1"_s);
    ASSERT_EQ(t.v().ApplyUpdates(), 0);
    // Checked in the database after saving: the line has one passenger, and it points to the
    // person set by the screen's handler and not to one created from the booking's name.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos vp JOIN vendas_produtos_passageiros p ON "
                        "p.vendas_produtos_id = vp.vendas_produtos_id WHERE vp.documento = 'LOCFLX1' AND p.pessoa_id = '" +
                        fluxo().Passageiro.toUtf8() + "'"),
              u"1"_s);
    EXPECT_EQ(analytics.eventos, QStringList{u"Venda Importada|Reservas de Teste|1|https://reservas.exemplo.com.br"_s});
    // The run logged in with the login just typed, and the log holds no secret.
    const QString log = logImportacao().texto();
    // The user name has to be present, which proves that the captured text belongs to this run
    // before the absence of the secrets is checked.
    EXPECT_TRUE(log.contains(u"Usuario: agente.fluxo"_s)) << log.toStdString();
    EXPECT_FALSE(log.contains(u"senha-do-agente-55"_s));
    EXPECT_FALSE(log.contains(u"CHAVE-FLX-77"_s));

    // A second import asks for no login.
    escolherPrimeira();
    // The second import creates a new module, which copies this changed booking.
    fluxo().Reservas[0].Documento = u"LOCFLX2"_s;
    importar(t, integracao);
    EXPECT_EQ(fluxo().TelasMostradas, 2);
    EXPECT_EQ(analytics.eventos.size(), 2);
}

TEST_F(ImportacaoPeloDescritor, SoLoginGravaSenhaVaziaESemTelaImportaDireto)
{
    TInfoTelaCadastroUsuario soLogin;
    soLogin.UsuarioDescricao = u"Código do agente"_s;
    TDescritorTeste* d = nullptr;
    const QString integracao = configurar(true, &d, &soLogin);
    // Set after registration through the pointer that configurar returned.
    d->SemTela = true;
    TVendaTeste t;
    importacaoNovaVenda(t, vendaSrvPessoa("Pagante"), QDate(2026, 12, 1));
    // Starts as true so that false at the end also proves the editor opened and wrote the value.
    bool senhaVisivel = true;
    digitarLogin(u"AG-301"_s, QString(), &senhaVisivel);
    importar(t, integracao);
    EXPECT_FALSE(senhaVisivel);
    EXPECT_EQ(loginGravado(integracao), u"AG-301"_s);
    EXPECT_EQ(loginGravado(integracao, "senha"), QString());
    // No screen, and the booking the descriptor positioned is imported.
    EXPECT_EQ(fluxo().TelasMostradas, 0);
    // Skipping the screen does not skip the module: the descriptor queries it and the import
    // continues from it.
    EXPECT_EQ(fluxo().Criados, 1);
    EXPECT_EQ(t.v().cdsVendasProdutos->RecordCount(), 1);
    EXPECT_EQ(analytics.eventos.size(), 1);
}

// Follows a deprecated integration without per-user login: notice, screen, cancel. Then it checks
// the two lists that offer configurations, where this one belongs in the sale menu but not among
// the per-user logins.
TEST_F(ImportacaoPeloDescritor, SemLoginPorUsuarioNaoPergunta)
{
    TDescritorTeste* d = nullptr;
    const QString integracao = configurar(false, &d);
    // The %s marks where the address goes. The notice shows it unreplaced, while the banner of the
    // screen has to show the address in its place.
    d->Importacao.ConsultaVendas.MensagemIntegracaoDepreciada = u"Encerrada; veja %s"_s;
    d->Importacao.ConsultaVendas.URILinkMensagemIntegracaoDepreciada = u"alternativas"_s;
    TVendaTeste t;
    importacaoNovaVenda(t, vendaSrvPessoa("Pagante"), QDate(2026, 12, 1));
    // The notice first, as written; then the screen, its banner with the address: cancelled,
    // nothing imported, no event.
    QStringList avisos;
    // Answers message dialogs while r is in scope, so it has to exist before the import. Message
    // and title are joined so that the text is found in whichever label holds it.
    TRespostaAutomaticaDialogo r([&](TDialogoMensagem& m) {
        avisos << (m.LabelMensagem() ? m.LabelMensagem()->text() : QString()) +
                      (m.LabelTitulo() ? m.LabelTitulo()->text() : QString());
        return mrOk;
    });
    QString tarja, titulo;
    AoAbrirModal([&](QWidget* w) {
        ++fluxo().TelasMostradas;
        auto* tela = static_cast<TFormBaseIntegracao*>(w);
        tarja = tela->LabelAlertaMensagem()->text();
        titulo = tela->windowTitle();
        tela->ActionCancelarExecute();
    });
    importar(t, integracao);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(avisos[0], u"Encerrada; veja %s"_s);
    EXPECT_FALSE(tarja.contains(u"%s"_s));
    EXPECT_TRUE(tarja.contains(u"alternativas"_s)) << tarja.toStdString();
    EXPECT_TRUE(titulo.startsWith(u"Importação Reservas"_s)) << titulo.toStdString();
    EXPECT_EQ(fluxo().TelasMostradas, 1);
    EXPECT_EQ(t.v().cdsVendasProdutos->RecordCount(), 0);
    EXPECT_TRUE(analytics.eventos.isEmpty());
    EXPECT_EQ(loginGravado(integracao), u"<nenhum>"_s);
    // The sale editor's menu offers the configuration.
    bool oferecida = false;
    for (const TIntegracaoVenda& i : TAppRegistry::Instance().Get<IImportacaoVenda>()->IntegracoesAtivas({}))
        oferecida = oferecida || i.IntegracaoID == integracao;
    EXPECT_TRUE(oferecida);
    // The person editor offers only the configurations whose logins are per user.
    const QString porUsuario = configurar(true);
    // The shared list may have been loaded before this configuration was saved; closing it makes
    // the next use read the rows again.
    GetLookup().Obter<TDmIntegracaoDataClient>()->cds->Close();
    QStringList ids;
    for (const auto& [id, nome] : TImportacaoVenda::IntegracoesComLoginPorUsuario())
        ids << id;
    EXPECT_TRUE(ids.contains(porUsuario));
    EXPECT_FALSE(ids.contains(integracao));
}

#include "IntegracaoRegistro_test.moc"

// What the descriptor captions is shown, the rest left out; only what is shown is required.
TEST_F(ImportacaoPeloDescritor, EditorDoLoginPelasLegendasDoDescritor)
{
    struct Caso
    {
        TInfoTelaCadastroUsuario info;
        bool usuario, senha, link;
    };
    // Each row pairs the captions with the fields expected on the editor. In the second there is
    // no password caption, so that field is hidden. The link appears when either of the last two
    // texts is given: the second row has just the fourth, the third row just the third.
    const std::vector<Caso> casos = {
        {{u"Usuário"_s, u"Senha"_s, QString(), QString()}, true, true, false},
        {{u"Código do agente"_s, QString(), QString(), u"Onde encontro meu código?"_s}, true, false, true},
        {{u"Login"_s, u"PIN"_s, u"ajuda-login"_s, QString()}, true, true, true},
    };
    for (const Caso& c : casos) {
        const QString integracao = configurar(true, nullptr, &c.info);
        // The shared configurations read again with this one.
        GetLookup().Obter<TDmIntegracaoDataClient>()->cds->Close();
        std::unique_ptr<TDmUsuarioIntegracao> dm(TCustomDM::Criar<TDmUsuarioIntegracao>());
        dm->cdsUsuarioIntegracao->OpenEmpty();
        // A record already being inserted is the one filled.
        dm->cdsUsuarioIntegracao->Append();
        // The user is set by the caller, since AdicionarUsuario receives just the configuration
        // and the module.
        dm->USUARIO_ID->setAsString(valorDemo("SELECT usuario_id FROM usuario WHERE lower(login) = 'demo'"));
        bool ok = false;
        // Capturing by reference works here because AdicionarUsuario opens the editor within this
        // same iteration, while c and dm still exist.
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            auto& f = static_cast<TFormIntegracaoUsuarioMan&>(e);
            EXPECT_EQ(f.LayoutItemUsuarioVisivel(), c.usuario);
            EXPECT_EQ(f.LayoutItemSenhaVisivel(), c.senha);
            EXPECT_EQ(f.LayoutItemLinkVisivel(), c.link);
            EXPECT_EQ(f.LabelAjuda()->isVisible(), c.link);
            if (c.link && !c.info.DescricaoAjuda.isEmpty()) {
                EXPECT_TRUE(f.LabelAjuda()->text().contains(c.info.DescricaoAjuda));
            }
            // The login is required in all three cases, while the password is required just when
            // it is shown; a hidden required field could not be filled by the user.
            EXPECT_TRUE(dm->LOGIN->Required());
            EXPECT_EQ(dm->SENHA->Required(), c.senha);
            f.EditUsuario()->setText(u"agente"_s);
            emit f.EditUsuario()->textEdited(u"agente"_s);
            // A password shown is required.
            EXPECT_EQ(QString::fromStdString([&]() -> std::string {
                          // Turns the outcome into text: the exception's message, or nothing when
                          // saving works. One comparison then covers both kinds of case.
                          try {
                              f.Salvar();
                          } catch (const ::Exception& x) {
                              return x.message().toStdString();
                          }
                          return {};
                      }()),
                      c.senha ? u"\"Senha\" é obrigatório."_s : QString());
            // The refused save leaves the editor open, so the password is filled in before
            // confirming.
            if (c.senha) {
                f.EditSenha()->setText(u"s1"_s);
                emit f.EditSenha()->textEdited(u"s1"_s);
            }
            f.ActionOkExecute();
        });
        ok = TUsuarioIntegracao::AdicionarUsuario(integracao, *dm);
        EXPECT_TRUE(ok);
        // A count of one shows that the row appended above was filled and that no second one was
        // added.
        EXPECT_EQ(dm->cdsUsuarioIntegracao->RecordCount(), 1);
        EXPECT_EQ(dm->INTEGRACAO_ID->AsString().trimmed(), integracao);
        EXPECT_EQ(dm->LOGIN->AsString(), u"agente"_s);
    }
}

namespace {

// The interactive import of the test: what it was given and whether it ran with full access.
class TProcessoVisualTeste : public IProcessoImportacaoVisual
{
public:
    // Keeps a reference to the caller's list, which therefore has to outlive the process object;
    // the list remains readable after the import has destroyed it.
    explicit TProcessoVisualTeste(QStringList& Registro) : FRegistro(Registro) {}
    // The access is recorded while the process runs, because it is back to its former state by the
    // time the import returns.
    void Executar() override { FRegistro << (DmAutorizacao().FullAccess() ? u"acesso total"_s : u"restrito"_s); }

private:
    QStringList& FRegistro;
};

} // namespace

// A descriptor defined on the server runs the interactive import, with full access only meanwhile.
TEST_F(ImportacaoPeloDescritor, IntegracaoDoServidorPeloProcessoInterativo)
{
    const QString fornecedor = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto d = std::make_unique<TIntegracaoZinvo>();
    d->Fornecedor->setID(fornecedor);
    d->Fornecedor->Descricao = u"Catálogo"_s;
    d->Importacao.ConsultaVendas.URIAjuda = u"catalogo"_s;
    // Without per-user login no editor opens, so this test sets no window hook.
    d->Importacao.AutenticacaoPorUsuario = false;
    TIntegracaoManager::Instance().RegisterIntegracao(std::move(d));
    std::unique_ptr<TDmIntegracaoDataClient> dm(TCustomDM::Criar<TDmIntegracaoDataClient>());
    dm->cds->OpenEmpty();
    dm->cds->Append();
    dm->INTEGRACAO_FORNECEDOR_ID->setAsString(fornecedor);
    dm->DESCRICAO->setAsString(nomeUnico("Catálogo"));
    dm->cds->Post();
    const QString integracao = dm->INTEGRACAO_ID->AsString();
    ASSERT_EQ(dm->cds->ApplyUpdates(0), 0);
    TVendaTeste t;
    importacaoNovaVenda(t, vendaSrvPessoa("Pagante"), QDate(2026, 12, 1));

    // The factory is static and shared with other tests, so the previous one is kept and put back
    // after the import.
    const auto anterior = TProcessoImportacao::FabricaProcessoVisual;
    TProcessoImportacao::FabricaProcessoVisual = nullptr;
    // With no factory there is nothing to run a server-defined descriptor, and the user has to see
    // the same message as for an integration that is not loaded.
    EXPECT_EQ(mensagemFinanceira([&] { importar(t, integracao); }), TIntegracaoManager::MensagemNaoCarregada);
    QStringList execucoes;
    QString nome;
    TProcessoImportacao::FabricaProcessoVisual = [&](TDmBaseVendaClient&, const TDadosIntegracao& c, TIntegracaoZinvo&) {
        nome = c.Nome;
        return std::make_unique<TProcessoVisualTeste>(execucoes);
    };
    // The initial access is remembered instead of assumed, so the later check holds whether it
    // started full or restricted.
    const bool antes = DmAutorizacao().FullAccess();
    importar(t, integracao);
    TProcessoImportacao::FabricaProcessoVisual = anterior;
    EXPECT_EQ(execucoes, QStringList{u"acesso total"_s});
    EXPECT_EQ(DmAutorizacao().FullAccess(), antes);
    EXPECT_EQ(nome, dm->DESCRICAO->AsString());
    // This path must not create the module of the built-in descriptors.
    EXPECT_EQ(fluxo().Criados, 0);
}

// From the sale editor's import menu: the configuration's item imports the booking into the open
// sale, which is saved with the new line.
TEST_F(ImportacaoPeloDescritor, PeloMenuDeImportacaoDoEditorDeVenda)
{
    // The sale editor gets these lookups from the shared repository, so they are registered before
    // the form is created.
    registrarCompartilhados({&TDmVendedor::staticMetaObject, &TDmProduto::staticMetaObject,
                             &TDmEmpresaLookupClient::staticMetaObject, &TDmVendaRepositorio::staticMetaObject,
                             &TDmProdutoRepositorio::staticMetaObject});
    const QString integracao = configurar(false);
    const QString descricao =
        valorDemo("SELECT nome FROM integracao WHERE integracao_id = '" + integracao.toUtf8() + "'");
    QString id;
    {
        // The sale is saved through a module of its own that ends with this block, so the editor
        // below works on a record read back from the database.
        TVendaDuasLinhas s;
        ASSERT_EQ(s.v().ApplyUpdates(), 0);
        id = s.v().ID->AsString();
    }
    TDmVendedor* vendedores = GetLookup().Obter<TDmVendedor>();
    // Reopened so that sellers inserted since the last load are among the rows the editor looks
    // up.
    vendedores->cds->Close();
    vendedores->OpenLookups();

    TErrosTelaColetados erros;
    TVendaTeste t;
    ASSERT_TRUE(t.v().cdsVendas->TryGetRecordByPK(id));
    TFormVendaMan form;
    form.SetDataModule(&t.v());
    form.show();
    QApplication::processEvents();
    // Keeps the last seven digits of the clock in milliseconds: 1700000123456 gives MNU123456. The
    // value can repeat after 10,000 seconds, so the final query also filters by the sale's id.
    const QString documento = u"MNU"_s + QString::number(QDateTime::currentMSecsSinceEpoch() % 10000000);
    fluxo().Reservas[0].Documento = documento;
    QAction* item = nullptr;
    // The menu item is found by its caption, which has to equal the configuration's stored name;
    // nomeUnico keeps that name distinct from other configurations.
    for (QAction* a : form.PopupMenuIntegracao()->actions())
        if (a->text() == descricao)
            item = a;
    ASSERT_NE(item, nullptr);
    escolherPrimeira();
    item->trigger();
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
    EXPECT_EQ(fluxo().TelasMostradas, 1);
    // The test never saves by itself, so a row in the database proves that the menu's import also
    // saved the sale.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos WHERE documento = '" + documento.toUtf8() + "' AND vendas_id = '" +
                        id.toUtf8() + "'"),
              u"1"_s);
    EXPECT_EQ(analytics.eventos.size(), 1);
    form.close();
}
