// The query screens by locator, by day or locator, and by file, offscreen over the in-memory
// test provider: required and unknown locators, the refused date, the mode kept after a restart,
// the listing at show, dropped files and the previous sales.
#include "FormsTestSupport.h"
#include "IntegracaoTeste.h"

#include "data/DataSetParams.h"
#include "data/ParamDataClient.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "imports/ui/FormBaseIntegracaoAereo.h"
#include "imports/ui/FormBaseIntegracaoArquivoCon.h"
#include "imports/ui/FormBaseIntegracaoLocalizadorVendaCon.h"
#include "imports/ui/FormBaseIntegracaoPeriodoLocalizadorCon.h"
#include "shell/ApplyClientDataSet.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Finds the bookings of the known documents, and one booking per file named like it.
class TIntegracaoDocumentosTeste : public TIntegracaoTeste
{
public:
    using TIntegracaoTeste::TIntegracaoTeste;
    // Base names that yield a booking, without folder or extension. A document outside this list
    // is still noted in consultados but adds no sale.
    QStringList conhecidos;
    // Documents asked for, hits and misses alike, in order. It is not cleared between queries, and
    // its size doubles as the first argument of AdicionarVenda, so a later query never reuses an
    // earlier number.
    QStringList consultados;
    // What an owner does for one file: its bookings added to those listed.
    void consultarArquivo(const QString& Arquivo) { DoConsultarVendas(Arquivo); }

protected:
    // Serves locators and file paths through the same lookup. The document is noted before it is
    // looked up, so a test can tell a query that found nothing from one that was not made.
    void DoConsultarVendas(const QString& Documento) override
    {
        consultados << Documento;
        // Takes what follows the last slash, then what precedes the first dot:
        // "/tmp/reserva-a.xml" becomes "reserva-a", while a plain "LOC123" comes through
        // unchanged.
        const QString nome = Documento.section(u'/', -1).section(u'.', 0, 0);
        if (conhecidos.contains(nome))
            AdicionarVenda(int(consultados.size()), nome, QDateTime(QDate(2026, 11, 20), QTime(0, 0)), u"Ana"_s);
    }
};

// Exposes the date check.
class TPeriodoLocalizadorExposto : public TFormBaseIntegracaoPeriodoLocalizadorCon
{
public:
    using TFormBaseIntegracaoPeriodoLocalizadorCon::TFormBaseIntegracaoPeriodoLocalizadorCon;
    using TFormBaseIntegracaoPeriodoLocalizadorCon::ValidarData;
};

// Gives each test a fresh sale and a module tied to it. The screens receive the module as a bare
// pointer and reach it through the callbacks each test sets, so they have to be gone before
// TearDown frees it; being locals of the test body, they are.
class ConsultasImportacao : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        dm.reset(TCustomDM::Criar<TIntegracaoDocumentosTeste>());
        // The module keeps a bare pointer into venda, which must therefore outlive it.
        dm->Venda = &venda.v();
        dm->conhecidos = {u"LOC123"_s, u"reserva-a"_s, u"reserva-b"_s};
    }
    void TearDown() override
    {
        // Frees the module while the sale it points to still exists, and before the base class
        // takes down its own part.
        dm.reset();
        TImportacaoServidorTeste::TearDown();
    }
    template<class F>
    static void mostrar(F& f)
    {
        // The pending events are processed before returning, so that what the screen does on being
        // shown has happened when the test starts checking.
        f.show();
        f.activateWindow();
        QCoreApplication::processEvents();
    }
    // Runs an action and turns its refusal into text that can be compared. Just EValidationError
    // is caught; another exception goes through and fails the test.
    static QString mensagem(const std::function<void()>& acao)
    {
        try {
            acao();
        } catch (const EValidationError& e) {
            return e.message();
        }
        // An empty text stands for an action that was accepted.
        return {};
    }
    // Declared before dm, so it is also destroyed after it.
    TVendaTeste venda;
    std::unique_ptr<TIntegracaoDocumentosTeste> dm;
};

} // namespace

TEST_F(ConsultasImportacao, LocalizadorObrigatorioENaoEncontradoComORotulo)
{
    // An empty esperado means the query must go through; linhas is the number of sales listed
    // afterwards.
    struct Caso
    {
        QString rotulo, digitado, esperado;
        int linhas;
    };
    // A label that is empty or made of spaces falls back to "Localizador", and a given one
    // replaces it in the message. In the last case " LOC123 " finds its booking although
    // conhecidos is compared exactly, so the outer spaces must be gone before the lookup.
    const std::vector<Caso> casos = {
        {QString(), QString(), u"Localizador é obrigatório."_s, 0},
        {QString(), u"XYZ999"_s, u"Localizador não encontrado."_s, 0},
        {u"Código PNR"_s, u"XYZ999"_s, u"Código PNR não encontrado."_s, 0},
        {u"   "_s, u" LOC123 "_s, QString(), 1},
    };
    // The module is shared by the four screens. The hit comes last, so the zero counts before it
    // do not rest on an earlier list being emptied.
    for (const Caso& c : casos) {
        TFormBaseIntegracaoLocalizadorVendaCon f;
        f.SetDataModule(dm.get());
        f.SetLabelDocumento(c.rotulo);
        f.FOnConsultarLocalizador = [this](const QString& l) { dm->ConsultarVendas(l); };
        mostrar(f);
        f.EditLocalizador()->setText(c.digitado);
        // The typed text is printed on failure because the cases carry no name.
        EXPECT_EQ(mensagem([&] { f.ActionConsultarExecute(); }), c.esperado) << c.digitado.toStdString();
        EXPECT_EQ(dm->cdsVendas->RecordCount(), c.linhas);
        // The caption ends in a colon that the messages leave out, and it follows the same
        // fallback for a blank label.
        EXPECT_EQ(f.LayoutItemLocalizador()->text(), (c.rotulo.trimmed().isEmpty() ? u"Localizador"_s : c.rotulo) + u':');
    }
}

// Tests both sides of the limit: 31/12/2009 is refused and 01/01/2010 accepted.
TEST_F(ConsultasImportacao, DataAntesDe2010Recusada)
{
    TPeriodoLocalizadorExposto f;
    // Declared after the screen but used by it through a pointer, so the parameters have to stay
    // in scope for as long as the screen is worked with.
    TParamManager params;
    f.SetParamManager(&params);
    f.SetDataModule(dm.get());
    f.FOnConsultarLocalizador = [](const QString&) {};
    f.FIntegracaoClassName = u"TDmDataTeste"_s;
    mostrar(f);
    // The screen opens in the date mode: the date field is shown and the locator field hidden.
    EXPECT_TRUE(f.LayoutItemDataVisivel());
    EXPECT_FALSE(f.LayoutItemLocalizadorVisivel());
    f.EditData()->setData(QDate(2009, 12, 31));
    // ValidarData is called directly, so the check is seen without running a query.
    EXPECT_EQ(mensagem([&] { f.ValidarData(); }), u"Data inválida."_s);
    f.EditData()->setData(QDate(2010, 1, 1));
    EXPECT_EQ(mensagem([&] { f.ValidarData(); }), QString());
    // A change of the date queries nothing here.
    EXPECT_TRUE(dm->consultados.isEmpty());
    EXPECT_EQ(f.ComboEm()->itemText(0), u"Data da reserva"_s);
    // The texts follow the order of the combo's items. The second one is blank, and the item is
    // expected to read "Código da reserva" rather than become an empty line.
    f.ConfigurarDescricaoCamposConsulta({u"Data"_s, u" "_s});
    EXPECT_EQ(f.ComboEm()->itemText(1), u"Código da reserva"_s);
}

TEST_F(ConsultasImportacao, ModoEscolhidoNoOKVoltaDepoisDeReiniciar)
{
    // The chosen mode is stored on the server under a name built from this class name. A name
    // taken from the clock keeps the setting of an earlier run from answering the first screen,
    // which must start at mode 0.
    const QString classe = u"TDmModo"_s + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
    // Builds the parameters of one program run. Two managers made here share no memory, so a value
    // that passes from one to the other must have travelled through the server.
    const auto novoGerenciador = [classe] {
        auto p = std::make_unique<TParamManager>();
        // As the program's: the demo customer's server store.
        TDataSetParams::Registrar(*p, [](TClientDataSet& ds) {
            // A result other than zero becomes an exception, so that a refused write is not taken
            // for a saved one.
            if (TApplyClientDataSet::Aplicar(conexaoDemo(), {&ds}, 0) != 0)
                throw EValidationError(u"parâmetro recusado pelo servidor"_s);
        });
        // The setting is registered with user scope, so both managers need the same user and
        // company to reach the same stored value.
        p->SetUserID(GetParamManager().UserID());
        p->SetCompanyID(GetParamManager().CompanyID());
        // The screen finds its setting registered as it registers it itself.
        p->RegisterParam(TFormBaseIntegracaoPeriodoLocalizadorCon::NomeParametro(classe), 0, TParamSystemScope::ssUser,
                         TParamPersistenceScope::psRemote);
        // The connection belongs to conexaoDemo(), hence the shared pointer with a deleter that
        // does nothing: when the manager goes, the connection stays for the next one.
        static_cast<TDataSetParams*>(p->RemoteParams())
            ->DmParamClient()
            .cdsParam()
            .setClientConnection(std::shared_ptr<IClientConnection>(&conexaoDemo(), [](IClientConnection*) {}));
        return p;
    };
    {
        // Comes before the screen in this block, so that the screen, which holds a bare pointer to
        // it, is destroyed first.
        auto params = novoGerenciador();
        TFormBaseIntegracaoPeriodoLocalizadorCon f;
        f.SetParamManager(params.get());
        f.SetDataModule(dm.get());
        f.FOnConsultarLocalizador = [this](const QString& l) { dm->ConsultarVendas(l); };
        f.FIntegracaoClassName = classe;
        mostrar(f);
        // With nothing stored under the new name, the screen starts at the first mode.
        EXPECT_EQ(f.ComboEm()->currentIndex(), 0);
        // Choosing the second mode swaps the two fields: the locator appears and the date goes.
        f.ComboEm()->setCurrentIndex(1);
        EXPECT_TRUE(f.LayoutItemLocalizadorVisivel());
        EXPECT_FALSE(f.LayoutItemDataVisivel());
        // An empty code is told in a box captioned "Alerta".
        QStringList alertas;
        {
            // Answers the dialogs opened while it is in scope. The inner block ends it before the
            // successful query, so alertas holds what the empty code caused and nothing later.
            TRespostaAutomaticaDialogo r([&](TDialogoMensagem& d) {
                alertas << d.windowTitle() + u'|' + (d.LabelMensagem() ? d.LabelMensagem()->text() : QString());
                return mrOk;
            });
            f.ActionConsultarExecute();
        }
        // Stops the test here when no box was shown, since the next lines read alertas[0].
        ASSERT_EQ(alertas.size(), 1);
        EXPECT_TRUE(alertas[0].startsWith(u"Alerta|"_s)) << alertas[0].toStdString();
        EXPECT_TRUE(alertas[0].contains(u"Informe o código da reserva"_s)) << alertas[0].toStdString();
        f.EditLocalizador()->setText(u"LOC123"_s);
        f.ActionConsultarExecute();
        ASSERT_EQ(dm->cdsVendas->RecordCount(), 1);
        QStringList erros;
        // Stays in scope while OK runs. A failure to save the mode that is told in a dialog would
        // be recorded in erros, which must end up empty.
        TRespostaAutomaticaDialogo r([&](TDialogoMensagem& d) {
            erros << (d.LabelTitulo() ? d.LabelTitulo()->text() : QString()) + u'|' +
                         (d.LabelMensagem() ? d.LabelMensagem()->text() : QString());
            return mrOk;
        });
        EXPECT_TRUE(f.ActionOKExecute());
        EXPECT_EQ(erros, QStringList());
    }
    // The first screen and its manager are already destroyed, so mode 1 can only come back from
    // the server's store.
    auto depois = novoGerenciador();
    TFormBaseIntegracaoPeriodoLocalizadorCon f;
    f.SetParamManager(depois.get());
    f.SetDataModule(dm.get());
    f.FOnConsultarLocalizador = [](const QString&) {};
    f.FIntegracaoClassName = classe;
    mostrar(f);
    EXPECT_EQ(f.ComboEm()->currentIndex(), 1);
    EXPECT_TRUE(f.LayoutItemLocalizadorVisivel());
}

TEST_F(ConsultasImportacao, ArquivosListaAoAbrirSomaSoltosEVendasAnteriores)
{
    TFormBaseIntegracaoArquivoCon f;
    f.SetDataModule(dm.get());
    // Counts the unfiltered queries, to show that opening the screen makes exactly one.
    int semFiltro = 0;
    f.FOnConsultarVendasSemFiltro = [&] {
        ++semFiltro;
        dm->ConsultarVendas(u"LOC123"_s);
    };
    f.FOnConsultarVendasPorArquivo = [this](const QString& a) { dm->consultarArquivo(a); };
    // The answer the screen gets when it asks about previous sales. It is captured by reference,
    // so changing it later changes the next answer.
    bool anteriores = false;
    f.FOnConsultarVendasAnteriores = [&] { return anteriores; };
    mostrar(f);
    EXPECT_EQ(semFiltro, 1);
    EXPECT_EQ(dm->cdsVendas->RecordCount(), 1);
    EXPECT_FALSE(f.LabelConferencia()->isVisible());
    EXPECT_EQ(f.LabelArraste()->text(), u"Ou arraste o arquivo para esta janela."_s);

    // Each file goes to the callback on its own and adds its booking. The result is 2 and not 3,
    // because the LOC123 listed at opening gives way to the dropped files.
    f.SoltarArquivos({QUrl::fromLocalFile(u"/tmp/reserva-a.xml"_s), QUrl::fromLocalFile(u"/tmp/reserva-b.xml"_s)});
    EXPECT_EQ(f.Arquivos().size(), 2);
    EXPECT_EQ(dm->cdsVendas->RecordCount(), 2);
    // A file with no sale beside one with a sale is no error.
    f.SoltarArquivos({QUrl::fromLocalFile(u"/tmp/vazio.xml"_s), QUrl::fromLocalFile(u"/tmp/reserva-a.xml"_s)});
    // The two earlier bookings are replaced, "vazio" is unknown to the module, and reserva-a alone
    // remains.
    EXPECT_EQ(dm->cdsVendas->RecordCount(), 1);
    QStringList avisos;
    {
        // Title and message are joined, so the check holds whichever of the two carries the text.
        TRespostaAutomaticaDialogo r([&](TDialogoMensagem& d) {
            avisos << (d.LabelMensagem() ? d.LabelMensagem()->text() : QString()) +
                          (d.LabelTitulo() ? d.LabelTitulo()->text() : QString());
            return mrOk;
        });
        f.SoltarArquivos({QUrl::fromLocalFile(u"/tmp/vazio.xml"_s)});
    }
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(u"Nenhuma venda disponível."_s)) << avisos[0].toStdString();
    // A drop that finds nothing still empties the list, leaving no sale of the earlier files
    // behind.
    EXPECT_EQ(dm->cdsVendas->RecordCount(), 0);

    // Declined, the screen stays; confirmed, it closes with OK over its empty list.
    f.ActionVendasAnterioresExecute();
    EXPECT_TRUE(f.isVisible());
    anteriores = true;
    f.ActionVendasAnterioresExecute();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

// The run frees the data module before the screen: the air screen outlives its list.
TEST_F(ConsultasImportacao, TelaAereoSobreviveAoModulo)
{
    auto f = std::unique_ptr<TFormBaseIntegracaoAereo>(TFormBaseCore::Criar<TFormBaseIntegracaoAereo>());
    // An empty label again gives the default "Localizador", checked below.
    f->SetLabelDocumento(QString());
    std::unique_ptr<TIntegracaoDocumentosTeste> modulo(TCustomDM::Criar<TIntegracaoDocumentosTeste>());
    // One booking held in memory. It is listed once the screen is shown, with no query asked for
    // in the test.
    modulo->Reservas = {TReservaTeste{u"AER001"_s, QDate(2026, 11, 20), u"Ana"_s, {}, {}, {}, {}, 1}};
    f->SetDataModule(modulo.get());
    mostrar(*f);
    EXPECT_EQ(modulo->cdsVendas->RecordCount(), 1);
    EXPECT_EQ(f->LabelDocumento(), u"Localizador"_s);
    // The order of these three lines is what is being tested: hidden screen, then module, then
    // screen. A destructor that still reached into the freed list would fail here.
    f->hide();
    modulo.reset();
    f.reset();
}
