/*
 * Tests the postal-code lookup in layers: the parser on fixed bodies, the blocking client against
 * a loopback service, the watcher on a form's edits, and the setup assistant's route through the
 * shell. In the form tests, typing in the edit updates the person and may start a lookup thread,
 * whose answer comes back through the event loop to fill the person and move the focus. Tests
 * therefore call esperarPesquisasCEP() before checking results, and use the service's request
 * counts to prove that a lookup did or didn't happen. The service address is a program-wide
 * setting, pointed anew at each fixture's own server.
 */
#include "LogCaptura.h"
#include "ParCEP.h"
#include "PessoaServidorTeste.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/ui/BalaoValidacao.h"
#include "forms/ui/ValidacaoVisual.h"
#include "registers/CEPPesquisa.h"
#include "registers/CEPPesquisaThread.h"
#include "registers/ParametrosCadastro.h"
#include "registers/PessoaCadastro.h"
#include "registers/PessoaDataClient.h"
#include "registers/ui/RegistrarTelasCadastro.h"
#include "shell/ServicosConvite.h"
#include "registers/ui/PesquisarCEP.h"
#include "support/Aguardar.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Lets every lookup end and its answer, if any, arrive.
void esperarPesquisasCEP()
{
    // The limit of 8000 ms is well above the longest delay set here, 700 ms. Running out of it
    // marks a failure but lets the test go on.
    EXPECT_TRUE(Aguardar([] { return TCEPPesquisaThread::EmExecucao() == 0; }, 8000));
    // A count of zero says nothing about answers still queued for this thread. Several rounds also
    // deliver events that the first handlers post.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Registers the lookup settings on first use, then replaces the address. The manager is shared by
// the whole program, so the value stays until the next call.
void apontarServicoCEP(const QString& endereco)
{
    TParamManager& params = GetParamManager();
    if (!params.HasParam(TParametrosCadastro::ParamEnderecoServicoCEP()))
        TParametrosCadastro::RegistrarParametros(params);
    params.SetParamValue(TParametrosCadastro::ParamEnderecoServicoCEP(), endereco);
}

TEST(CEPPesquisa, LeituraDaRespostaPorNomeDeCampo)
{
    // An empty or blank body is an empty record, not an error. A numeric "ibge" is read as text,
    // unknown fields are ignored, and "erro" counts as true both as a boolean and as the string
    // "true".
    const struct
    {
        const char* corpo;
        const char* logradouro;
        const char* ibge;
        bool erro;
    } casos[] = {
        {"", "", "", false},
        {"  \r\n ", "", "", false},
        {R"({"cep": "01001-000", "logradouro": "Praça da Sé", "ibge": "3550308"})", "Praça da Sé", "3550308", false},
        {R"({"logradouro": "Rua A", "ibge": 3550308, "campoNovo": [1, 2]})", "Rua A", "3550308", false},
        {R"({"erro": true})", "", "", true},
        {R"({"erro": "true"})", "", "", true},
        {R"({"erro": false, "logradouro": "Rua B"})", "Rua B", "", false},
    };
    for (const auto& c : casos) {
        const TDadosCEP d = TCEPPesquisa::LerResposta(QByteArray(c.corpo));
        EXPECT_EQ(d.logradouro, QString::fromUtf8(c.logradouro)) << c.corpo;
        EXPECT_EQ(d.ibge, QString::fromUtf8(c.ibge)) << c.corpo;
        EXPECT_EQ(d.erro, c.erro) << c.corpo;
    }
    // The last three are well-formed JSON but not objects, and have to be refused just like the
    // broken text.
    for (const char* ruim : {"{\"cep\": ", "<html>Bad Request</html>", "[1, 2]", "\"texto\"", "42"}) {
        try {
            TCEPPesquisa::LerResposta(QByteArray(ruim));
            ADD_FAILURE() << "read: " << ruim;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), u"Marshalling error"_s);
        }
    }
}

TEST(CEPPesquisa, ContraOServicoLocal)
{
    TParCEP par;
    par.conhecer("01001000", {"Praça da Sé", "Sé", "São Paulo", "SP", "3550308"});
    par.malformar("22222222");
    par.esvaziar("33333333");
    par.conhecer("44444444", {"Rua do Erro", "Centro", "Campinas", "SP", "3509502"});
    par.situacao("44444444", 404);
    TLogCaptura& log = TLogCaptura::instance();
    // The trailing slash is deliberate here: the fixture below passes the address without one, and
    // both forms must lead to /ws/<code>/json/.
    TCEPPesquisa pesquisa(par.endereco() + u"/"_s);

    // Letters and punctuation do not travel: the digits form the path.
    const std::optional<TDadosCEP> se = pesquisa.Pesquisar(u"01.001-000"_s);
    // Stops the test here on failure, since the lines below dereference the optional.
    ASSERT_TRUE(se.has_value());
    EXPECT_EQ(par.pedidosDe("01001000"), 1);
    // The hyphen comes from the service's answer, not from the text searched, which had a dot as
    // well.
    EXPECT_EQ(se->cep, u"01001-000"_s);
    EXPECT_EQ(se->logradouro, u"Praça da Sé"_s);
    EXPECT_EQ(se->localidade, u"São Paulo"_s);
    EXPECT_EQ(se->uf, u"SP"_s);
    EXPECT_FALSE(se->erro);

    const std::optional<TDadosCEP> desconhecido = pesquisa.Pesquisar(u"99999999"_s);
    ASSERT_TRUE(desconhecido.has_value());
    EXPECT_TRUE(desconhecido->erro);
    const std::optional<TDadosCEP> vazio = pesquisa.Pesquisar(u"33333333"_s);
    ASSERT_TRUE(vazio.has_value());
    EXPECT_TRUE(vazio->cep.isEmpty() && vazio->logradouro.isEmpty() && !vazio->erro);
    // The status does not change the result.
    const std::optional<TDadosCEP> comStatus = pesquisa.Pesquisar(u"44444444"_s);
    ASSERT_TRUE(comStatus.has_value());
    EXPECT_EQ(comStatus->logradouro, u"Rua do Erro"_s);

    // Failures give no result and are logged.
    log.limpar();
    EXPECT_FALSE(pesquisa.Pesquisar(u"22222222"_s).has_value());
    TCEPPesquisa semServico(u"http://127.0.0.1:1"_s);
    EXPECT_FALSE(semServico.Pesquisar(u"01001000"_s).has_value());
    EXPECT_EQ(log.erros(), (QStringList{u"Erro ao consultar CEP."_s, u"Erro ao consultar CEP."_s}));
}

// A person form's address: the postal code, street and number edits, the postal code written to
// the person as typed (as the editor's binding does), watched by a TPesquisarCEP.
struct TTelaEnderecoCEP
{
    explicit TTelaEnderecoCEP(const QString& enderecoAntes = {})
    {
        // The person exists before the widgets, and an earlier street is stored before the watcher
        // starts, so a test can tell whether a lookup overwrote it.
        pessoa.reset(TCustomDM::Criar<TDmPessoaClient>());
        pessoa->Novo(tpFisica);
        pessoa->NOME->setAsString(nomeUnico("Pessoa CEP"));
        if (!enderecoAntes.isEmpty())
            pessoa->ENDERECO->setAsString(enderecoAntes);
        janela = std::make_unique<QWidget>();
        auto* layout = new QFormLayout(janela.get());
        cep = new QLineEdit(janela.get());
        endereco = new QLineEdit(janela.get());
        numero = new QLineEdit(janela.get());
        layout->addRow(u"CEP:"_s, cep);
        layout->addRow(u"Endereço:"_s, endereco);
        layout->addRow(u"Número:"_s, numero);
        // Connected before the watcher is created: Qt calls slots in connection order, so the
        // person already holds the new code when a later slot on this signal runs. "01001-000" is
        // stored as "01001000", and digits past the eighth are dropped.
        QObject::connect(cep, &QLineEdit::textChanged, [this](const QString& t) {
            QString digitos;
            for (const QChar c : t)
                if (c.isDigit())
                    digitos += c;
            pessoa->CEP->setAsString(digitos.left(8));
        });
        pesquisar = new TPesquisarCEP(janela.get(), cep, endereco, numero, pessoa.get());
        pesquisar->SetAtivo(true);
        janela->resize(360, 120);
        janela->show();
        janela->activateWindow();
        // focusWidget() reports a widget of the active window, so the focus checks depend on this
        // wait.
        Aguardar([this] { return janela->isActiveWindow(); }, 2000);
    }
    // The window and its watcher go, as when the editor closes.
    void fechar()
    {
        // The lookup is let go first, while the edits it was given still exist; resetting the
        // window deletes them.
        pesquisar->FinalizarThread();
        janela.reset();
    }
    ~TTelaEnderecoCEP()
    {
        // After fechar() the window is null and the watcher must not be used again, so this keeps
        // a test that closed the form itself from doing it twice.
        if (janela)
            fechar();
        // Waits while the person, a member, is still alive, so that late answers are dealt with
        // before it goes.
        esperarPesquisasCEP();
    }

    // Declared before the window and so destroyed after it, because the edit's slot and the
    // watcher hold pointers to the person.
    std::unique_ptr<TDmPessoaClient> pessoa;
    std::unique_ptr<QWidget> janela;
    QLineEdit *cep = nullptr, *endereco = nullptr, *numero = nullptr;
    TPesquisarCEP* pesquisar = nullptr;
};

// Gives each test its own service, with request counts starting at zero, and three known codes,
// one of them for a city made up for that test.
class PesquisarCEP : public TPessoaServidorTest
{
protected:
    void SetUp() override
    {
        TPessoaServidorTest::SetUp();
        // A skip in the base class doesn't end this method by itself, so it is checked here and
        // again in TearDown().
        if (IsSkipped())
            return;
        apontarServicoCEP(par.endereco());
        const int n = QRandomGenerator::global()->bounded(100000, 999999);
        cidade = nomeUnico("Cidade do CEP");
        // A 9 before six random digits, for example 9123456, gives a city code unlikely to be in
        // the register, so the lookup has to add the city.
        ibge = "9" + std::to_string(n);
        par.conhecer("01001000", {"Praça da Sé", "Sé", "São Paulo", "SP", "3550308"});
        par.conhecer("20040002", {"Rua da Assembléia", "Centro", "Rio de Janeiro", "RJ", "3304557"});
        // The empty street makes the focus go to the street edit instead of the number.
        par.conhecer("69900000", {"", "", cidade.toStdString(), "AC", ibge});
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        // Lookups have to end before the base class tears down and before the service is destroyed
        // with the fixture.
        esperarPesquisasCEP();
        TPessoaServidorTest::TearDown();
    }

    TParCEP par;
    QString cidade;
    std::string ibge;
};

TEST_F(PesquisarCEP, OOitavoDigitoPesquisaEPreencheOEnderecoEOFocoVaiAoNumero)
{
    TTelaEnderecoCEP t;
    t.cep->setFocus();
    for (const QString& digitado : {u"0"_s, u"0100"_s, u"01001"_s, u"01001-"_s, u"01001-00"_s}) {
        t.cep->setText(digitado);
        // Waits after each partial text, so a lookup started too early would show in the count
        // instead of being replaced by the next one.
        esperarPesquisasCEP();
    }
    EXPECT_EQ(par.totalPedidos(), 0) << "seven digits start nothing";
    t.cep->setText(u"01001-000"_s);
    esperarPesquisasCEP();
    EXPECT_EQ(par.pedidosDe("01001000"), 1);
    EXPECT_EQ(t.pessoa->ENDERECO->AsString(), u"Praça da Sé"_s);
    EXPECT_EQ(t.pessoa->BAIRRO->AsString(), u"Sé"_s);
    EXPECT_EQ(t.pessoa->CIDADE_NOME->AsString(), u"São Paulo"_s);
    EXPECT_EQ(t.pessoa->CIDADE_UF->AsString(), u"SP"_s);
    EXPECT_EQ(QApplication::focusWidget(), t.numero) << "the street came filled";

    // Leaving and entering the edit on the same code asks nothing; the button asks again.
    t.endereco->setFocus();
    t.cep->setFocus();
    esperarPesquisasCEP();
    EXPECT_EQ(par.pedidosDe("01001000"), 1);
    // Overwritten so that the last check proves the second answer filled the street again.
    t.pessoa->ENDERECO->setAsString(u"Outra rua"_s);
    t.pesquisar->Pesquisar(tpManual);
    esperarPesquisasCEP();
    EXPECT_EQ(par.pedidosDe("01001000"), 2);
    EXPECT_EQ(t.pessoa->ENDERECO->AsString(), u"Praça da Sé"_s);
}

TEST_F(PesquisarCEP, CidadeAusenteEntraUmaVezComAPessoaEOFocoVaiARua)
{
    TTelaEnderecoCEP t;
    t.cep->setFocus();
    t.cep->setText(u"69900-000"_s);
    esperarPesquisasCEP();
    EXPECT_EQ(t.pessoa->CIDADE_NOME->AsString(), cidade);
    EXPECT_EQ(QApplication::focusWidget(), t.endereco) << "the service gave no street";
    // The button on the same code finds the city now waiting in the register.
    t.pesquisar->Pesquisar(tpManual);
    // This second answer must reuse the city added by the first one; a duplicate would show in the
    // count of rows below.
    esperarPesquisasCEP();
    EXPECT_EQ(par.pedidosDe("69900000"), 2);
    t.pessoa->cdsPessoa->Post();
    // Sends the person and the new city to the server together; 0 is the number of errors, and the
    // queries below need the rows stored.
    ASSERT_EQ(t.pessoa->cdsPessoa->ApplyUpdates(0), 0);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM cidade WHERE codigo_ibge = '" + QByteArray::fromStdString(ibge) + "'"), u"1"_s);
    EXPECT_EQ(valorDemo("SELECT c.nome FROM pessoa p JOIN cidade c ON c.cidade_id = p.cidade_id WHERE p.pessoa_id = '" +
                        t.pessoa->PESSOA_ID->AsString().toUtf8() + "'"),
              cidade);
}

TEST_F(PesquisarCEP, UmSegundoCEPAntesDaPrimeiraRespostaMostraSoOSegundo)
{
    par.atrasar("01001000", 700);
    TTelaEnderecoCEP t;
    t.cep->setFocus();
    t.cep->setText(u"01001000"_s);
    // The service counts a request before it sleeps, so from here the first lookup is surely under
    // way, with up to 700 ms left.
    ASSERT_TRUE(Aguardar([&] { return par.pedidosDe("01001000") >= 1; }));
    t.cep->setText(u"20040-002"_s);
    // Waits for both lookups, which gives the late first answer its chance to overwrite the
    // second.
    esperarPesquisasCEP();
    EXPECT_EQ(par.pedidosDe("20040002"), 1);
    EXPECT_EQ(t.pessoa->ENDERECO->AsString(), u"Rua da Assembléia"_s);
    EXPECT_EQ(t.pessoa->CIDADE_NOME->AsString(), u"Rio de Janeiro"_s);
}

TEST_F(PesquisarCEP, FecharOEditorDuranteAPesquisaDeixaAPessoaComoEstava)
{
    par.atrasar("01001000", 500);
    // The first round abandons the lookup with the window still open, the second destroys the
    // window too. Each uses a new form and sends one request, hence the 2 at the end.
    for (const bool destruir : {false, true}) {
        TTelaEnderecoCEP t(u"Rua Antiga"_s);
        t.cep->setFocus();
        t.cep->setText(u"01001000"_s);
        // Proves that the lookup started within setText(), so there is something to abandon.
        ASSERT_NE(t.pesquisar->ThreadAtual(), nullptr);
        if (destruir)
            t.fechar();
        else
            t.pesquisar->FinalizarThread();
        esperarPesquisasCEP();
        EXPECT_EQ(t.pessoa->ENDERECO->AsString(), u"Rua Antiga"_s) << destruir;
        EXPECT_TRUE(t.pessoa->BAIRRO->IsNull()) << destruir;
        EXPECT_TRUE(t.pessoa->CIDADE_ID->IsNull()) << destruir;
    }
    EXPECT_EQ(par.pedidosDe("01001000"), 2) << "the requests themselves ran to their end";
}

TEST_F(PesquisarCEP, CEPDesconhecidoMostraOBalaoENadaMuda)
{
    TTelaEnderecoCEP t(u"Rua Antiga"_s);
    t.cep->setFocus();
    // The fixture doesn't register this code, so the service answers "erro": true.
    t.cep->setText(u"99999-999"_s);
    esperarPesquisasCEP();
    TBalaoValidacao* balao = TValidacaoVisual::Balao(t.cep);
    ASSERT_NE(balao, nullptr);
    EXPECT_TRUE(balao->alerta());
    EXPECT_TRUE(balao->text().contains(u"Dados não encontrados para o CEP: 99999999."_s)) << balao->text().toStdString();
    EXPECT_EQ(t.pessoa->ENDERECO->AsString(), u"Rua Antiga"_s);
    EXPECT_TRUE(t.pessoa->CIDADE_ID->IsNull());
    // The unknown code is not asked again on leaving the edit; a known one closes the balloon.
    t.endereco->setFocus();
    esperarPesquisasCEP();
    EXPECT_EQ(par.pedidosDe("99999999"), 1);
    t.cep->setText(u"01001000"_s);
    esperarPesquisasCEP();
    EXPECT_EQ(TValidacaoVisual::Balao(t.cep), nullptr);
    EXPECT_EQ(t.pessoa->ENDERECO->AsString(), u"Praça da Sé"_s);
}

TEST_F(PesquisarCEP, SoComAtivoEUmCodigoDeOitoDigitosEntreLetras)
{
    par.malformar("22222222");
    TTelaEnderecoCEP t(u"Rua Antiga"_s);
    t.pesquisar->SetAtivo(false);
    t.cep->setText(u"01001000"_s);
    // Even a manual request is ignored while the watcher is inactive.
    t.pesquisar->Pesquisar(tpManual);
    esperarPesquisasCEP();
    EXPECT_EQ(par.totalPedidos(), 0) << "nothing before the form switches it on";

    t.pesquisar->SetAtivo(true);
    // The stored code is taken as looked up already.
    t.pesquisar->SetUltimoCEP(u"01001-000"_s);
    // An automatic request skips the code last looked up, unlike a manual one, which would ask
    // again.
    t.pesquisar->Pesquisar(tpAutomatica);
    esperarPesquisasCEP();
    EXPECT_EQ(par.totalPedidos(), 0);
    // Dropping the letters leaves 2 eight times, the code marked malformed above.
    t.cep->setText(u"CEP 2a2b2c2d2e2f2g2h"_s);
    esperarPesquisasCEP();
    EXPECT_EQ(par.pedidosDe("22222222"), 1) << "eight digits among letters";
    // A malformed answer changes nothing and shows nothing.
    EXPECT_EQ(t.pessoa->ENDERECO->AsString(), u"Rua Antiga"_s);
    EXPECT_EQ(TValidacaoVisual::Balao(t.cep), nullptr);
    // One digit became a letter, leaving seven, so the total stays at 1.
    t.cep->setText(u"2222222x"_s);
    esperarPesquisasCEP();
    EXPECT_EQ(par.totalPedidos(), 1);
}

TEST_F(PesquisarCEP, UmaEdicaoSoTemUmObservador)
{
    TTelaEnderecoCEP t;
    // The form has already attached a watcher to this edit, so a second one must be refused by its
    // constructor.
    EXPECT_THROW(TPesquisarCEP(nullptr, t.cep, t.endereco, t.numero, t.pessoa.get()), Exception);
}

} // namespace

// The setup assistant's person frame reaches the lookup through the shell's hook.
TEST_F(PesquisarCEP, OAssistentePesquisaPeloGanchoDoShell)
{
    InstalarPesquisaCEPAssistente();
    // Declared before the window so that it outlives the edits, whose slot refers to it.
    TPessoaCadastro pessoa;
    pessoa.NovaPessoaFisica(nomeUnico("Assistente CEP"), QString());
    QWidget janela;
    auto* layout = new QFormLayout(&janela);
    auto* cep = new QLineEdit(&janela);
    auto* numero = new QLineEdit(&janela);
    layout->addRow(u"CEP:"_s, cep);
    layout->addRow(u"Número:"_s, numero);
    QObject::connect(cep, &QLineEdit::textChanged, [&](const QString& t) {
        TQueryDataSet& ds = pessoa.Pessoa();
        // A field can be set only in an editing state, so a browsing dataset is switched first;
        // one already inserting or editing is left as it is.
        if (ds.State() == TDataSetState::dsBrowse)
            ds.Edit();
        ds.FieldByName(u"CEP"_s).setAsString(t);
    });
    TServicosConvite::IniciarPesquisaCEP(cep, pessoa, numero);
    // A second person on the same frame replaces the watcher instead of failing.
    TServicosConvite::IniciarPesquisaCEP(cep, pessoa, numero);
    janela.show();
    cep->setText(u"20040002"_s);
    esperarPesquisasCEP();
    // One request also shows that the replaced watcher no longer reacts; two active ones would
    // have asked twice.
    EXPECT_EQ(par.pedidosDe("20040002"), 1);
    EXPECT_EQ(pessoa.Pessoa().FieldByName(u"ENDERECO"_s).AsString(), u"Rua da Assembléia"_s);
    // The hook is static and would outlast this test, so it is cleared for the ones that follow.
    TServicosConvite::SetPesquisaCEP({});
}
