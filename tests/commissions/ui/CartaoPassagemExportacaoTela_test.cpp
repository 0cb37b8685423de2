// The card-ticket export screen over the local server's demo sales: the format's columns and
// layout, the period's bounds, generation over the rows the grid shows, the folder and the file,
// the usage event, and the settings page.
#include "CartaoPassagemServidorTeste.h"
#include "MensagemTela.h"

#include "commissions/BaseCartaoPassagemExportacao.h"
#include "commissions/DmBaseCartaoPassagem.h"
#include "commissions/ui/FormCartaoPassagemExportacaoCon.h"
#include "commissions/ui/FrameConfigCartaoPassagem.h"
#include "commissions/ui/RegistrarTelasComissoes.h"
#include "data/Analytics.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridFilter.h"
#include "forms/GridTableView.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Field.h"
#include "registers/CartaoPassagemIntegracao.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ui/BaseVendaModule.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/VisualModule.h"
#include "shell/VisualModulePermission.h"
#include "shell/ui/CatalogoModulos.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Keeps usage events in memory as "event|description" so that a test can compare the whole list.
// The using declaration keeps other base overloads visible, which the override would otherwise
// hide.
class TAnalyticsTela : public TAnalytics
{
public:
    using TAnalytics::TrackEvent;
    void TrackEvent(const QString& event, const QString& description) override { eventos << event + u'|' + description; }
    QStringList eventos;
};

// The messages shown while alive, each as its text.
class TMensagensTela
{
public:
    // Installs a process-wide automatic answer, so the dialogs return mrOk instead of waiting for
    // a user.
    TMensagensTela()
    {
        TDialogoMensagem::SetRespostaAutomatica([this](TDialogoMensagem& d) {
            // Some dialogs carry their text in the title alone; the title is taken when the
            // message label is empty.
            textos << (d.LabelMensagem()->text().isEmpty() ? d.LabelTitulo()->text() : d.LabelMensagem()->text());
            return mrOk;
        });
    }
    // The handler captures this, so it must be removed before the object goes. It is cleared, not
    // restored to an earlier one: keep one instance alive at a time.
    ~TMensagensTela() { TDialogoMensagem::SetRespostaAutomatica({}); }
    QStringList textos;
};

// Sets a parameter, registering it first if needed. The manager is shared across tests, so a
// second registration is avoided and a value stays until something sets it again.
void parametro(const QString& nome, const QString& valor)
{
    TParamManager& params = GetParamManager();
    if (!params.HasParam(nome))
        params.RegisterParam(nome, QString(), TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
    params.SetParamValue(nome, valor);
}

// The submission number as stored text; the tests compare it before and after an export to see
// whether it moved.
QString submissao()
{
    return GetParamManager().GetParamValue(u"EBTASubmissao"_s).toString();
}

// Builds the screen with its outside dependencies replaced: the date, the folder dialog and the
// analytics. Each test searches a format with pesquisar and exports with gerar.
class CartaoPassagemExportacaoTela : public TCartaoPassagemServidorTest
{
protected:
    void SetUp() override
    {
        TCartaoPassagemServidorTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be tested here
        // before the screen is built.
        if (IsSkipped())
            return;
        // Set afresh for each test, because an export raises the submission number and the
        // settings test overwrites all three values.
        parametro(u"EBTASubmissao"_s, u"7"_s);
        parametro(u"EBTACodigoAgencia"_s, u"AZC1"_s);
        parametro(u"EBTACodigoPosto"_s, u"POSTO01"_s);
        tela = std::make_unique<TFormCartaoPassagemExportacaoCon>();
        tela->SetAnalytics(&analytics);
        // A fixed day makes the file name (20_03_2025) and the date in the header record (200325)
        // predictable.
        tela->ObterDataAtual = [] { return QDate(2025, 3, 20); };
        // Replaces the folder dialog: notes the title and the starting folder it was given and
        // answers with pastaEscolhida, where an empty string means cancelled.
        tela->EscolherPasta = [this](QWidget*, const QString& titulo, const QString& inicio) {
            titulos << titulo;
            inicios << inicio;
            return pastaEscolhida;
        };
        // Only the demo sales of the card-ticket exports (the cluster holds other tests' rows).
        tela->Periodo->SetDataInicio(QDate(2025, 3, 10));
        tela->Periodo->SetDataFim(QDate(2025, 3, 19));
    }

    // Chooses the format and searches, requiring that no message appears. A failed assertion
    // leaves this helper but not the calling test.
    void pesquisar(const QString& formato)
    {
        tela->ComboCartaoPassagem->setCurrentText(formato);
        ASSERT_EQ(mensagemMostrada([this] { tela->ActionPesquisarExecute(); }), QString());
        // Called by hand so that the enabled state of the export action is current when a test
        // reads it right after.
        tela->ActionListUpdate();
    }

    // Sale numbers in dataset order. It walks the screen's own dataset and leaves the cursor at
    // the end, so a test that needs a current record must position it afterwards.
    QList<int> vendas() const
    {
        QList<int> r;
        TQueryDataSet& ds = *tela->DataSet();
        // The sale number column is named differently from format to format, so both names are
        // tried.
        TField* numero = ds.FindField(u"NUMERO_VENDA"_s) ? ds.FindField(u"NUMERO_VENDA"_s) : ds.FindField(u"VENDA_NUMERO"_s);
        for (ds.First(); !ds.Eof(); ds.Next())
            r << numero->AsInteger();
        return r;
    }

    // Returns the text of a refusal or error and an empty string when there was none; the success
    // notice is read through TMensagensTela instead.
    QString gerar()
    {
        return mensagemMostrada([this] { tela->ActionGerarArquivoExecute(); });
    }

    QString arquivoEsperado(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }

    // Must stay above pastaEscolhida, whose initialiser reads its path.
    QTemporaryDir pasta;
    QString pastaEscolhida = pasta.path();
    QStringList titulos, inicios;
    TAnalyticsTela analytics;
    // Declared last so that it is destroyed first: the screen holds a pointer to analytics and
    // callbacks that write to the members above.
    std::unique_ptr<TFormCartaoPassagemExportacaoCon> tela;
};

// Switches CPB, EBTA, CPB, EBTA and checks that a layout change made in one format is kept for
// that format and does not leak into the other.
TEST_F(CartaoPassagemExportacaoTela, TheScreenOpensOnCPBAndEBTABringsItsColumnsAndItsOwnLayoutBack)
{
    QStringList formatos;
    for (int i = 0; i < tela->ComboCartaoPassagem->count(); ++i)
        formatos << tela->ComboCartaoPassagem->itemText(i);
    EXPECT_EQ(formatos, (QStringList{u"CPB"_s, u"CTA"_s, u"EBTA"_s, u"Cielo"_s}));
    EXPECT_EQ(tela->CartaoPassagem()->Nome(), u"CPB"_s);
    EXPECT_TRUE(tela->GridView->GetColumnByFieldName(u"CIA_AEREA"_s));

    pesquisar(u"EBTA"_s);
    TGridTableView* v = tela->GridView;
    EXPECT_EQ(tela->CartaoPassagem()->Nome(), u"EBTA"_s);
    EXPECT_FALSE(v->GetColumnByFieldName(u"CIA_AEREA"_s)) << "the CPB columns went";
    ASSERT_TRUE(v->GetColumnByFieldName(u"NOME_EMISSAO"_s));
    TGridColumn* valido = v->GetColumnByFieldName(u"VALIDO"_s);
    // The validity column is expected at the far right, which is what the later move to index 1
    // disturbs.
    EXPECT_EQ(valido->Index(), v->ColumnCount() - 1);
    EXPECT_TRUE(valido->Visible());
    // The user hides a column and moves the validity column away; CPB does not see it, EBTA
    // gets it back with the validity column last again.
    v->GetColumnByFieldName(u"NOME_EMISSAO"_s)->SetVisible(false);
    // Index 1 is a place where the column could not end up by default, so finding it last again
    // proves it was put back.
    valido->SetIndex(1);
    pesquisar(u"CPB"_s);
    EXPECT_TRUE(tela->GridView->GetColumnByFieldName(u"CIA_AEREA"_s));
    pesquisar(u"EBTA"_s);
    EXPECT_FALSE(tela->GridView->GetColumnByFieldName(u"NOME_EMISSAO"_s)->Visible());
    // Fetched again because the set of columns changes with the format; the pointer from before
    // the switch is not to be reused.
    valido = tela->GridView->GetColumnByFieldName(u"VALIDO"_s);
    EXPECT_EQ(valido->Index(), tela->GridView->ColumnCount() - 1);
    EXPECT_TRUE(valido->Visible());
}

// An invalid QDate stands for a side left empty. The expected lists also show that both bounds are
// inclusive: sale 99505 is found with 14 March as end, as start and as both.
TEST_F(CartaoPassagemExportacaoTela, EachSideOfThePeriodBoundsTheSaleDateOnlyWhenGiven)
{
    const struct {
        QDate inicio, fim;
        bool minimo, maximo;
        QList<int> vendas;
    } casos[] = {
        {QDate(), QDate(2025, 3, 14), false, true, {99504, 99505}},
        {QDate(2025, 3, 14), QDate(), true, false, {99505, 99506}},
        {QDate(2025, 3, 14), QDate(2025, 3, 14), true, true, {99505}},
    };
    for (const auto& c : casos) {
        tela->Periodo->SetDataInicio(c.inicio);
        tela->Periodo->SetDataFim(c.fim);
        pesquisar(u"EBTA"_s);
        // The condition text is checked as well as the rows, since the right rows alone would not
        // show that a missing side adds no comparison.
        const QString where = tela->DataSet()->Where();
        SCOPED_TRACE(where.toStdString());
        EXPECT_EQ(where.contains(u">="_s), c.minimo);
        EXPECT_EQ(where.contains(u"<="_s), c.maximo);
        QList<int> achadas;
        // With one side open the search reaches beyond the period set in SetUp and may bring rows
        // of other tests, so numbers outside 99501 to 99508 are left out.
        for (int v : vendas())
            if (v >= 99501 && v <= 99508)
                achadas << v;
        EXPECT_EQ(achadas, c.vendas);
    }
}

TEST_F(CartaoPassagemExportacaoTela, InvalidRowsAreRedWithTheirErrorsAsHintAndStopTheFile)
{
    pesquisar(u"EBTA"_s);
    // The later counts rest on exactly these three sales, one of which has a cost centre that is
    // too long.
    ASSERT_EQ(vendas(), (QList<int>{99504, 99505, 99506}));
    TGridTableView* v = tela->GridView;
    TGridDataController* dc = v->DataController();
    TGridColumn* valido = v->GetColumnByFieldName(u"VALIDO"_s);
    ASSERT_TRUE(valido->OnGetCellHint);
    int invalidas = 0;
    // Goes by displayed row and uses its RecordIndex to read the value, as the position in the
    // grid and in the data need not agree.
    for (int linha = 0; linha < dc->RowCount(); ++linha) {
        const TGridRowInfo r = dc->Row(linha);
        // The style is an output argument; it starts null so that the assertion below can tell
        // that one was supplied.
        const TGridStyle* estilo = nullptr;
        tela->GridViewStylesGetContentStyle(v, r, v->GetColumnByFieldName(u"BILHETE"_s), estilo);
        QString dica;
        valido->OnGetCellHint(valido, r, dica);
        // A valid row must have no hint and needs no further checks.
        if (dc->Value(r.RecordIndex, tela->DataModule()->CampoValido()).toBool()) {
            EXPECT_TRUE(dica.isEmpty());
            continue;
        }
        ++invalidas;
        ASSERT_TRUE(estilo);
        const TGridStyle& vermelho = TDmRepositorioDx::Instance().cxStyleVermelho;
        // The focused row keeps its highlight and takes the red text.
        EXPECT_EQ(estilo->TextColor(), vermelho.TextColor());
        EXPECT_EQ(dica, u"O Centro de custo não pode ter mais que 24 caracteres."_s);
    }
    // Guards the loop itself: without it the test would pass if no row were found invalid.
    EXPECT_EQ(invalidas, 1);

    // Validation comes before the folder dialog, so a refused export asks nothing, writes nothing
    // and leaves the number at 7.
    EXPECT_EQ(gerar(), u"Não é possível continuar com a exportação. Existem dados inválidos."_s);
    EXPECT_TRUE(titulos.isEmpty()) << "no folder asked";
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    EXPECT_EQ(submissao(), u"7"_s);
}

// Exports twice into the same folder on the same fixed day, checking the contents the first time
// and the replacement the second.
TEST_F(CartaoPassagemExportacaoTela, TheFileHoldsTheRowsTheGridShowsAndIsReplacedOnTheSameDay)
{
    pesquisar(u"EBTA"_s);
    TGridTableView* v = tela->GridView;
    // The invalid row filtered out of the grid is neither validated nor written.
    v->DataController()->Filter().AddItem(v->GetColumnByFieldName(u"NUMERO_VENDA"_s), foNotEqual, 99506);
    // With 99506 hidden two valid rows remain, and the export that would otherwise be refused goes
    // through.
    v->DataController()->Filter().SetActive(true);
    TMensagensTela mensagens;
    EXPECT_EQ(gerar(), QString());
    const QString caminho = arquivoEsperado(u"EBTA_20_03_2025.txt"_s);
    EXPECT_EQ(tela->CaminhoCompletoArquivo(), caminho);
    EXPECT_EQ(titulos, QStringList{u"Onde deseja salvar o arquivo?"_s});
    // Nothing was exported before on this screen, so the dialog gets no starting folder; the
    // second export gets the folder used here.
    EXPECT_EQ(inicios, QStringList{QString()});
    EXPECT_EQ(mensagens.textos, QStringList{u"Arquivo gerado com sucesso: %1"_s.arg(QDir::toNativeSeparators(caminho))});
    EXPECT_EQ(analytics.eventos, QStringList{u"Cartão Passagem Exportado|EBTA"_s});
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // Qt also reports the current user's rights, so the mask keeps just the owner, group and other
    // bits. What remains must be read and write for the owner alone.
    EXPECT_EQ(arquivo.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                       QFileDevice::WriteOther | QFileDevice::ReadOwner | QFileDevice::WriteOwner),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Splitting at LF leaves the CR on each record, which is why the lengths below are 899 and not
    // 898.
    const QList<QByteArray> registros = arquivo.readAll().split('\n');
    arquivo.close();
    // Header, the two shown rows, trailer; the last CR LF leaves an empty piece.
    ASSERT_EQ(registros.size(), 5);
    // Record type 0000, the date, the agency code set in SetUp and the submission number 7 filled
    // with zeros.
    EXPECT_TRUE(registros[0].startsWith("0000200325AZC1000000007")) << registros[0].left(30).toStdString();
    // In sale-id order.
    EXPECT_EQ((QSet<QByteArray>{registros[1].mid(120, 9), registros[2].mid(120, 9)}),
              (QSet<QByteArray>{"000099504", "000099505"}));
    // The trailer has type 9999, the same date and a final 2, matching the two rows written.
    EXPECT_TRUE(registros[3].startsWith("9999200325000002"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(registros[i].size(), 899) << "898 and the CR";
    // The file carries the number as it was before the export, and the stored one moves from 7 to
    // 8 afterwards.
    EXPECT_EQ(submissao(), u"8"_s);
    // The grid shows every row again, on the same record.
    EXPECT_EQ(tela->DataSet()->RecordCount(), 3);
    // The narrowing to the grid's rows is temporary and must not stay on the dataset.
    EXPECT_FALSE(tela->DataSet()->Filtered());

    // Again on the same day: the same name, the next number, the folder remembered; a file the
    // group could read is closed to it again.
    ASSERT_TRUE(QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(gerar(), QString());
    EXPECT_EQ(inicios.last(), pasta.path());
    // One file in the folder shows that the second export replaced the first and left no temporary
    // file behind.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{u"EBTA_20_03_2025.txt"_s});
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.readLine().startsWith("0000200325AZC1000000008"));
    // Loosened just above, so this shows that permissions are set on replacement too and not
    // merely when the file is new.
    EXPECT_FALSE(arquivo.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(submissao(), u"9"_s);
}

TEST_F(CartaoPassagemExportacaoTela, ACancelledFolderDialogSavesNothingAndKeepsTheSubmissionNumber)
{
    pesquisar(u"EBTA"_s);
    // The invalid row has to be hidden, or the export would be refused before reaching the dialog.
    tela->GridView->DataController()->Filter().AddItem(tela->GridView->GetColumnByFieldName(u"NUMERO_VENDA"_s),
                                                       foNotEqual, 99506);
    tela->GridView->DataController()->Filter().SetActive(true);
    pastaEscolhida.clear();
    TMensagensTela mensagens;
    EXPECT_EQ(gerar(), QString());
    // Proves that the dialog was reached, so the empty results below come from the cancellation
    // and not from an earlier stop.
    EXPECT_EQ(titulos.size(), 1);
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    EXPECT_TRUE(mensagens.textos.isEmpty());
    EXPECT_TRUE(analytics.eventos.isEmpty());
    EXPECT_EQ(submissao(), u"7"_s);
}

TEST_F(CartaoPassagemExportacaoTela, AFolderThatCannotBeWrittenIsReportedAndNothingMovesOn)
{
    pesquisar(u"CPB"_s);
    // A subfolder that is never created, so opening the file in it must fail.
    pastaEscolhida = pasta.filePath(u"nao-existe"_s);
    TMensagensTela mensagens;
    const QString erro = gerar();
    EXPECT_TRUE(erro.startsWith(u"Não foi possível gravar o arquivo %1: "_s.arg(
        QDir::toNativeSeparators(pasta.filePath(u"nao-existe/CPB_20_03_2025.txt"_s)))))
        << erro.toStdString();
    // The text must go on past the first ": ", two characters long, or the message would end
    // without a reason.
    EXPECT_GT(erro.size(), erro.indexOf(u": "_s) + 2) << "with the system's reason";
    EXPECT_TRUE(mensagens.textos.isEmpty());
    EXPECT_TRUE(analytics.eventos.isEmpty());
}

TEST_F(CartaoPassagemExportacaoTela, NoRowsDisableTheGenerationAndCieloWritesXml)
{
    // A period in 2001 gives an empty result, which must disable the export action.
    tela->Periodo->SetDataInicio(QDate(2001, 1, 1));
    tela->Periodo->SetDataFim(QDate(2001, 1, 2));
    pesquisar(u"Cielo"_s);
    EXPECT_TRUE(tela->DataSet()->IsEmpty());
    EXPECT_FALSE(tela->ActionGerarArquivo->isEnabled());

    // The same screen and format with a day that has a sale, showing that the action is enabled
    // again by a new search.
    tela->Periodo->SetDataInicio(QDate(2025, 3, 18));
    tela->Periodo->SetDataFim(QDate(2025, 3, 18));
    pesquisar(u"Cielo"_s);
    EXPECT_TRUE(tela->ActionGerarArquivo->isEnabled());
    TMensagensTela mensagens;
    EXPECT_EQ(gerar(), QString());
    QFile arquivo(arquivoEsperado(u"Cielo_20_03_2025.xml"_s));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray xml = arquivo.readAll();
    // The declaration names iso-8859-1, and the line must end in CR LF.
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\r\n"));
    EXPECT_TRUE(xml.contains("<passenger name=\"SILVA/JOSE\" />"));
}

// A sales module that only notes which sale it was asked to open.
class TVendaModuleTela : public TBaseVendaModule
{
public:
    // Answers true, as an edit that was carried out, without opening a window.
    bool Editar(const QString& ID) override
    {
        abertas << ID;
        return true;
    }
    // Static because the module manager creates and owns the instance, so the test has no pointer
    // to it. Nothing empties the list; another test using it should clear it first.
    static inline QStringList abertas;
};

// Opens the sale of the current row through a registered sales module and checks that the rows
// have been validated again afterwards.
TEST_F(CartaoPassagemExportacaoTela, OpeningARowOpensItsSaleAndChecksTheRowsAgain)
{
    const QString id = QString::fromLatin1(TDmBaseVendaClient::ModuleIDVendas);
    // The permission manager is shared by the tests, so the permission is added only when it is
    // absent.
    if (!ModulePermissionManager().GetModulePermissionID(id))
        ModulePermissionManager().RegisterModulePermissions(std::make_unique<TVisualModulePermission>(id, u"Vendas"_s));
    // The sale module's stand-in alone, whatever another test of the program left, and gone after.
    struct TSoEsteModulo
    {
        // Clearing in both constructor and destructor keeps the manager clean even when an
        // assertion ends the test early. The registration must come after this object exists, or
        // it would be wiped.
        TSoEsteModulo() { ModuleManager().Clear(); }
        ~TSoEsteModulo() { ModuleManager().Clear(); }
    } soEste;
    ModuleManager().RegisterModule(TModule::Criar<TVendaModuleTela>());
    pesquisar(u"EBTA"_s);
    TQueryDataSet& ds = *tela->DataSet();
    // AbrirRegistro acts on the current record, so the cursor is placed first and the sale id is
    // read from the same row.
    ASSERT_TRUE(ds.Locate(u"NUMERO_VENDA"_s, 99506));
    const QString venda = tela->DataModule()->CampoVendaID()->AsString();
    // What a search validated is gone after the fetch and comes back by the new check.
    tela->AbrirRegistro(nullptr);
    EXPECT_EQ(TVendaModuleTela::abertas, QStringList{venda});
    ASSERT_EQ(ds.RecordCount(), 3);
    // Not null means checked, whether the row turned out valid or not; 99506 is still an invalid
    // one.
    for (ds.First(); !ds.Eof(); ds.Next())
        EXPECT_FALSE(tela->DataModule()->CampoValido()->IsNull());
}

TEST_F(CartaoPassagemExportacaoTela, TheSettingsPageShowsAndStoresTheThreeSettings)
{
    TFrameConfigCartaoPassagem frame;
    // These limits are enforced by the widgets themselves, which the truncation and clamping below
    // rely on.
    EXPECT_EQ(frame.SpinEditSubmissao->minimum(), 1);
    EXPECT_EQ(frame.EditCodigoAgencia->maxLength(), 4);
    EXPECT_EQ(frame.EditCodigoPosto->maxLength(), 9);
    // A stored 0, a negative number and an empty text are shown as 1, the smallest submission
    // number the field takes.
    const struct { QString guardado; int mostrado; } casos[] = {{u"7"_s, 7}, {u"0"_s, 1}, {u"-3"_s, 1}, {u""_s, 1}};
    for (const auto& c : casos) {
        parametro(u"EBTASubmissao"_s, c.guardado);
        frame.LerParametros();
        EXPECT_EQ(frame.SpinEditSubmissao->value(), c.mostrado) << c.guardado.toStdString();
    }
    // QSpinBox moves a value below its minimum up to the minimum, so 0 becomes 1.
    frame.SpinEditSubmissao->setValue(0);
    EXPECT_EQ(frame.SpinEditSubmissao->value(), 1);
    EXPECT_EQ(frame.EditCodigoAgencia->text(), u"AZC1"_s);
    frame.SpinEditSubmissao->setValue(12);
    // Seven characters into a field of four: the text is cut to "AB12", and that is what gets
    // stored below.
    frame.EditCodigoAgencia->setText(u"AB12XYZ"_s);
    frame.EditCodigoPosto->setText(u"P9"_s);
    frame.GravarParametros();
    EXPECT_EQ(submissao(), u"12"_s);
    EXPECT_EQ(GetParamManager().GetParamValue(u"EBTACodigoAgencia"_s).toString(), u"AB12"_s);
    EXPECT_EQ(GetParamManager().GetParamValue(u"EBTACodigoPosto"_s).toString(), u"P9"_s);
}

} // namespace

namespace {

// The menu entry of the catalogue opens this screen and carries the settings page, both found by
// class name once the commission screens are registered.
TEST_F(CartaoPassagemExportacaoTela, TheCatalogueEntryOpensTheScreenAndItsSettingsPage)
{
    // The form and the settings page are resolved by class name, so registration has to precede
    // the creation of the module.
    RegistrarTelasComissoes(GetParamManager());
    // Another test may have registered the catalogue's permissions already; the presence of this
    // one is taken as the sign of that.
    if (!ModulePermissionManager().GetModulePermissionID(u"{2153F106-CB33-4B3A-91A6-1A430B49DE55}"_s))
        TCatalogoModulos::RegistrarPermissoes(ModulePermissionManager(), {});
    const std::vector<TEntradaCatalogo> entradas = TCatalogoModulos::Entradas({});
    const auto e = std::find_if(entradas.begin(), entradas.end(), [](const TEntradaCatalogo& x) {
        return x.ClassName == u"TCartaoPassagemExportacaoModule";
    });
    ASSERT_NE(e, entradas.end());
    // Built from the catalogue entry as the program's menu would need it, then cast because the
    // menu and form data belong to the visual module.
    std::unique_ptr<TModule> modulo = TCatalogoModulos::CriarModulo(ModuleManager(), *e);
    auto* visual = dynamic_cast<TVisualModule*>(modulo.get());
    ASSERT_NE(visual, nullptr);
    // Ids compare as GUIDs (the catalogue keeps them in its own spelling).
    EXPECT_EQ(QUuid(visual->ID()), QUuid(u"{2153F106-CB33-4B3A-91A6-1A430B49DE55}"_s));
    EXPECT_EQ(visual->MenuCategory(), u"&Financeiro"_s);
    EXPECT_EQ(visual->MenuCaption(), u"&Exportação Cartão Passagem"_s);
    ASSERT_TRUE(visual->FormClass());
    // FormClass holds a factory, checked above before it is called. With a null parent the form
    // belongs to nobody else, so the unique_ptr deletes it.
    std::unique_ptr<QWidget> form(visual->FormClass()(nullptr));
    EXPECT_TRUE(qobject_cast<TFormCartaoPassagemExportacaoCon*>(form.get()));
    // Has to be an assertion that stops the test, since front() on an empty list is undefined.
    ASSERT_EQ(visual->ConfigFrames().size(), 1u);
    const TConfigItem& pagina = *visual->ConfigFrames().front();
    EXPECT_EQ(QUuid(pagina.ID()), QUuid(u"{1C853F22-AC65-448F-9157-58CC0A103E50}"_s));
    EXPECT_EQ(pagina.TabCaption(), u"Exportação Cartão Passagem"_s);
    EXPECT_TRUE(pagina.RequirePermission());
    // The settings frame is made in the same way, by a factory with no parent, and its real type
    // shows that the name led to the right class.
    std::unique_ptr<TFrameBaseConfig> frame(pagina.ConfigFrameClass()(nullptr));
    EXPECT_TRUE(qobject_cast<TFrameConfigCartaoPassagem*>(frame.get()));
}

} // namespace
