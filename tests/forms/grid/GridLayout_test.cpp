/*
 * Checks how grid columns are made from dataset fields and how a view's layout travels to and from
 * an INI file, using rows fetched from the local server. A test opens a dataset, puts a grid over
 * it, usually inside a small form, and drives it through free functions such as CriarColunas and
 * StoreToIniFile or through TGridHelper. The helper makes the columns and restores the layout on
 * construction, and the layout is written when the form is destroyed. The file name depends on the
 * visible fields, so field visibility must be settled before a name is asked for. Datasets are
 * declared before the forms that use them and so outlive them.
 */
#include "GridLayoutSupport.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSetView.h"
#include "forms/GridBand.h"
#include "forms/GridBandedColumn.h"
#include "forms/GridBandedTableView.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/cxIniFileReader.h"
#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/EditItemData.h"
#include "forms/ui/FormBase.h"
#include "forms/ui/Frame.h"
#include "forms/ui/GridHelper.h"
#include "platform/IniFile.h"
#include "support/QtPrinters.h"

#include <QFontMetrics>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A list form as the list bases build it: a grid with one view over the customers.
class TFormListaTeste : public TFormBase
{
public:
    // A null ds leaves the view unbound, for the file name of a view without fields. With emFrame
    // the grid sits one level deeper, inside a TFrame.
    explicit TFormListaTeste(TQueryDataSet* ds, bool emFrame = false)
    {
        // The object names of form, frame and view become parts of the layout file name, so the
        // expected names below depend on these strings.
        setObjectName(u"FormListaClientes"_s);
        auto* layout = new QVBoxLayout(this);
        QWidget* pai = this;
        if (emFrame) {
            frame = new TFrame(this);
            frame->setObjectName(u"FrameLista"_s);
            // The frame needs a layout of its own, because the grid is added through pai->layout()
            // whichever parent was chosen.
            new QVBoxLayout(frame);
            layout->addWidget(frame);
            pai = frame;
        }
        grid = new TGrid(pai);
        pai->layout()->addWidget(grid);
        view = grid->CreateView<TGridTableView>();
        view->setObjectName(u"GridView"_s);
        grid->CreateLevel()->SetGridView(view);
        if (ds) {
            view->DataController()->SetDataSet(ds);
            view->DataController()->SetKeyFieldNames(u"CLIENTE_ID"_s);
        }
    }
    // Plain pointers to children that the form owns through Qt parenting; frame stays null unless
    // emFrame was asked for.
    TFrame* frame = nullptr;
    TGrid* grid = nullptr;
    TGridTableView* view = nullptr;
};

class GridLayout : public TGridServidorTeste
{
protected:
    // A member of the fixture, so it outlives the locals of a test body: a form destroyed at the
    // end of a test still writes into the temporary folder.
    TAppDataTemporario appData;
};

// Field names in display order. A column bound to no field adds an empty string, so positions
// still match the visible columns.
QStringList nomesColunasVisiveis(TGridTableView* view)
{
    QStringList r;
    for (TGridColumn* c : view->VisibleColumns())
        r << c->FieldName();
    return r;
}

// ---- file names -----------------------------------------------------------------------------------

TEST_F(GridLayout, FileNameFollowsFormFrameViewAndVisibleFields)
{
    TDataSetServidor ds(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    ds.abrir();
    // The prefix is read when the name is built, so it has to be set before the first
    // ObterNomeArquivoIni.
    GetParamManager().SetParamValue(ParamPrefixoArquivosIni(), u"demo_"_s);
    TFormListaTeste form(&ds);
    const QString md5 = TDataSetHelper::HashCamposVisiveis(ds);
    EXPECT_EQ(ObterNomeArquivoIni(form.view), appData.PastaGrids() + u"/demo_FormListaClientes_GridView_"_s + md5 + u".ini"_s);
    // Nothing has been stored yet: asking for the name is enough to make the folder.
    EXPECT_TRUE(QDir(appData.PastaGrids()).exists());

    // Hiding a field makes another layout; the old file stays where it was, unused.
    StoreToIniFile(form.view);
    // Taken before the field is hidden, since the same call gives another name afterwards.
    const QString antigo = ObterNomeArquivoIni(form.view);
    ds.f(u"DOCUMENTO"_s).setVisible(false);
    const QString novo = ObterNomeArquivoIni(form.view);
    EXPECT_NE(novo, antigo);
    EXPECT_TRUE(QFile::exists(antigo));
    // Asking for the new name makes no file; that takes a store.
    EXPECT_FALSE(QFile::exists(novo));
}

TEST_F(GridLayout, FileNameOfViewWithoutDataSetEndsInV1AndFrameNameFollowsForm)
{
    TFormListaTeste semDados(nullptr);
    // Without a dataset there are no visible fields to hash, and the fixed ending v1 takes the
    // place of the hash.
    EXPECT_TRUE(ObterNomeArquivoIni(semDados.view).endsWith(u"/FormListaClientes_GridView_v1.ini"_s));

    TDataSetServidor ds(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    ds.abrir();
    TFormListaTeste noFrame(&ds, true);
    const QString nome = QFileInfo(ObterNomeArquivoIni(noFrame.view)).fileName();
    // The frame's name goes between the form's and the view's, so equal view names in different
    // frames get files of their own.
    EXPECT_EQ(nome, u"FormListaClientes_FrameLista_GridView_"_s + TDataSetHelper::HashCamposVisiveis(ds) + u".ini"_s);
    // A prefix that looks like a path stays inside the layouts' folder.
    GetParamManager().SetParamValue(ParamPrefixoArquivosIni(), u"../x/"_s);
    // Only the folder is compared: with "../x/" taken literally the file would land outside Grids.
    EXPECT_EQ(QFileInfo(ObterNomeArquivoIni(noFrame.view)).absolutePath(), QFileInfo(appData.PastaGrids()).absoluteFilePath());
}

// ---- columns from fields ----------------------------------------------------------------------------

TEST_F(GridLayout, ColumnsComeFromFieldsWithWidthsEditorsAndVisibility)
{
    TDataSetServidor ds(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    ds.abrir();
    // Each field setting here drives one expectation below: width 0 the default width, tag 10 the
    // check box, the hidden field a hidden column, and OnGetText sorting by display text.
    ds.f(u"QUANTIDADE"_s).setDisplayWidth(0);
    ds.f(u"DOCUMENTO"_s).setTag(10);
    ds.f(u"VALOR"_s).setVisible(false);
    ds.f(u"NOME"_s).OnGetText = [](TField& f, QString& t, bool) { t = f.AsString().toUpper(); };
    // A two-letter code and a check box under a long caption.
    ds.f(u"CADASTRADO_EM"_s).setDisplayWidth(2);
    ds.f(u"ATIVO"_s).setDisplayWidth(1);
    ds.f(u"ATIVO"_s).setDisplayLabel(u"Passageiros"_s);
    TFormListaTeste form(&ds);
    CriarColunas(form.view);

    TGridTableView* v = form.view;
    // Widths are measured in the font of the view's own widget, so the expectations hold whatever
    // font the machine uses.
    const int zero = QFontMetrics(v->SiteWidget()->font()).horizontalAdvance(u'0');
    TGridColumn* quantidade = v->GetColumnByFieldName(u"QUANTIDADE"_s);
    ASSERT_TRUE(quantidade);
    EXPECT_EQ(quantidade->objectName(), u"GridViewQUANTIDADE"_s);
    // A display width of 0 gives the default of 60 pixels, not a column of no width.
    EXPECT_EQ(quantidade->Width(), 60);
    const QFontMetrics fm(v->SiteWidget()->font());
    // One digit's width per character plus 8 pixels: a display width of 40 with a 7 pixel zero
    // gives 40 * 7 + 8 = 288.
    EXPECT_EQ(v->GetColumnByFieldName(u"NOME"_s)->Width(), ds.f(u"NOME"_s).DisplayWidth() * zero + 8);
    // The cell insets its text by 7: "MG" and the caption are shown whole.
    EXPECT_GE(v->GetColumnByFieldName(u"CADASTRADO_EM"_s)->Width() - 7, fm.horizontalAdvance(u"MG"_s));
    EXPECT_GE(v->GetColumnByFieldName(u"ATIVO"_s)->Width() - 7, fm.horizontalAdvance(u"Passageiros"_s));
    EXPECT_EQ(v->GetColumnByFieldName(u"NOME"_s)->Caption(), ds.f(u"NOME"_s).DisplayLabel());
    EXPECT_TRUE(v->GetColumnByFieldName(u"NOME"_s)->SortByDisplayText());

    auto* check = qobject_cast<TEditItemCheckBox*>(v->GetColumnByFieldName(u"DOCUMENTO"_s)->Properties());
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->Checked(u"1"_s));
    EXPECT_FALSE(check->Checked(u"0"_s));

    for (const char* data : {"CADASTRADO_EM", "NASCIMENTO"}) {
        TGridColumn* c = v->GetColumnByFieldName(QString::fromLatin1(data));
        EXPECT_TRUE(qobject_cast<TEditItemData*>(c->Properties())) << data;
        // An alignment that was never set counts as right here, so the check passes only when left
        // was set explicitly. The mask drops the vertical flags.
        EXPECT_EQ(c->Alignment().value_or(Qt::AlignRight) & Qt::AlignHorizontal_Mask, Qt::AlignLeft) << data;
    }
    TGridColumn* valor = v->GetColumnByFieldName(u"VALOR"_s);
    // A hidden field still gets its column, but the user can neither bring it back by
    // customization nor filter by it.
    EXPECT_FALSE(valor->Visible());
    EXPECT_FALSE(valor->VisibleForCustomization());
    EXPECT_FALSE(valor->Filterable());
    // The memo of custom fields is a blob of a dataset that holds whole records: no column.
    EXPECT_FALSE(v->GetColumnByFieldName(u"CAMPOS_ADICIONAIS"_s));
    EXPECT_EQ(v->OptionsBehavior.HintHidePause, 10000);

    // Made again, the columns are found by field and not doubled.
    const int colunas = v->ColumnCount();
    CriarColunas(v);
    EXPECT_EQ(v->ColumnCount(), colunas);
}

TEST_F(GridLayout, ColumnsFollowTheCurrentViewWithItsSummaries)
{
    TDataSetServidor ds(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    ds.abrir();
    // The field order given here differs from the dataset's, so the column order below can only
    // come from this view.
    TQueryDataSetView* visao = ds.CreateView(u"Resumo"_s, {&ds.f(u"NOME"_s), &ds.f(u"VALOR"_s), &ds.f(u"CLIENTE_ID"_s)}, true);
    visao->AddSummaries({&ds.f(u"VALOR"_s)}, skSum);
    visao->AddSummaries({&ds.f(u"CLIENTE_ID"_s)}, skCount);
    TFormListaTeste form(&ds);
    TGridColumn* numero = form.view->CreateColumn(); // a column of its own, bound to no field
    numero->setObjectName(u"GridViewNumero"_s);
    CriarColunas(form.view);

    // The column that was there before keeps its place at index 0, and the field columns are lined
    // up after it.
    EXPECT_EQ(form.view->Columns(0), numero);
    EXPECT_EQ(nomesColunasVisiveis(form.view), (QStringList{QString(), u"NOME"_s, u"VALOR"_s, u"CLIENTE_ID"_s}));
    TGridSummary& s = form.view->DataController()->Summary();
    ASSERT_EQ(s.FooterSummaryItemCount(), 2);
    // The footer items come in the reverse of the order in which they were added to the view: the
    // count of CLIENTE_ID first, then the sum of VALOR.
    EXPECT_EQ(s.FooterSummaryItem(0)->Column()->FieldName(), u"CLIENTE_ID"_s);
    EXPECT_EQ(s.FooterSummaryItem(0)->Kind(), skCount);
    EXPECT_EQ(s.FooterSummaryItem(1)->Kind(), skSum);
    // The sum is worked out again by walking the dataset and compared with the footer. With the
    // twelve fixed customers it is 1102.27.
    Currency soma;
    for (ds.First(); !ds.Eof(); ds.Next())
        soma += ds.f(u"VALOR"_s).AsCurrency();
    EXPECT_EQ(s.FooterSummaryValue(1).value<Currency>(), soma);

    ConfigurarColunasPelaVisao(form.view);
    // Applying the view a second time leaves two items, not four, so repeated calls do not pile up
    // summaries.
    EXPECT_EQ(s.FooterSummaryItemCount(), 2);
}

TEST_F(GridLayout, BandColumnsAreMadeInTheirBandOnly)
{
    TDataSetServidor ds(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    ds.abrir();
    ds.CreateView(u"Curta"_s, {&ds.f(u"NOME"_s), &ds.f(u"VALOR"_s)}, true);
    TGrid grid;
    auto* view = grid.CreateView<TGridBandedTableView>();
    view->setObjectName(u"BandedView"_s);
    view->DataController()->SetDataSet(&ds);
    TGridBand* fixa = view->CreateBand();
    TGridBand* dados = view->CreateBand();
    TGridBandedColumn* nomeFixo = view->CreateBandedColumn(fixa->Index());
    // NOME is already bound in the other band. The data band must still get its own NOME column,
    // so the search for existing columns is per band.
    nomeFixo->SetFieldName(u"NOME"_s);
    CriarColunasBanda(view, dados);

    EXPECT_EQ(fixa->ColumnCount(), 1);
    const auto colunas = dados->Columns();
    ASSERT_FALSE(colunas.empty());
    // The name is the view's name, the band's index 1 and the field, which keeps columns of the
    // same field in different bands apart.
    EXPECT_EQ(colunas.front()->objectName(), u"BandedView1CLIENTE_ID"_s);
    QStringList visiveis;
    for (TGridBandedColumn* c : colunas)
        if (c->Visible())
            visiveis << c->FieldName();
    // Fields outside the current view get columns too, such as CLIENTE_ID at the front, but these
    // are hidden.
    EXPECT_EQ(visiveis, (QStringList{u"NOME"_s, u"VALOR"_s}));
    EXPECT_EQ(view->OptionsBehavior.HintHidePause, 10000);
}

// ---- stored layouts --------------------------------------------------------------------------------

TEST_F(GridLayout, ListLayoutSurvivesClosingAndReopeningTheForm)
{
    TDataSetServidor ds(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    ds.abrir();
    bool destruido = false;
    {
        auto form = std::make_unique<TFormListaTeste>(&ds);
        // Set before the helper is made: the form's own handler must still run although the helper
        // also acts when the form is destroyed.
        form->OnDestroy = [&] { destruido = true; };
        // The constructor makes the columns at once, which is why the lines below find them
        // without a call to CriarColunas.
        new TGridHelper(form.get(), true, true);
        EXPECT_TRUE(form->view->DataController()->CompareHandler());
        TGridTableView* v = form->view;
        // Every kind of state is changed away from the design: position, width, visibility,
        // grouping, sorting and footer. A part missing from the file would show up after
        // reopening.
        v->GetColumnByFieldName(u"VALOR"_s)->SetIndex(0);
        v->GetColumnByFieldName(u"NOME"_s)->SetWidth(321);
        v->GetColumnByFieldName(u"DOCUMENTO"_s)->SetVisible(false);
        v->GetColumnByFieldName(u"ATIVO"_s)->SetGroupIndex(0);
        v->GetColumnByFieldName(u"NOME"_s)->SetSortOrder(soDescending);
        v->DataController()->Summary().AddFooterSummaryItem(v->GetColumnByFieldName(u"VALOR"_s), skMax);
        // Nothing is written while the form lives.
        EXPECT_TRUE(appData.Layouts().isEmpty());
    }
    EXPECT_TRUE(destruido);
    // Leaving the block destroyed the form, and that wrote exactly one file.
    ASSERT_EQ(appData.Layouts().size(), 1);

    TFormListaTeste form(&ds);
    // The same names and the same visible fields lead to the same file, so this constructor finds
    // the layout stored above.
    TGridHelper helper(&form, true, true);
    TGridTableView* v = form.view;
    EXPECT_EQ(v->Columns(0)->FieldName(), u"VALOR"_s);
    EXPECT_EQ(v->GetColumnByFieldName(u"NOME"_s)->Width(), 321);
    EXPECT_FALSE(v->GetColumnByFieldName(u"DOCUMENTO"_s)->Visible());
    EXPECT_EQ(v->GetColumnByFieldName(u"ATIVO"_s)->GroupIndex(), 0);
    EXPECT_EQ(v->GetColumnByFieldName(u"NOME"_s)->SortOrder(), soDescending);
    const TGridSummary& s = v->DataController()->Summary();
    ASSERT_EQ(s.FooterSummaryItemCount(), 1);
    EXPECT_EQ(s.FooterSummaryItem(0)->Kind(), skMax);
    // The footer value is not read from the file but computed again over the rows; the highest
    // VALOR is 900, of customer 9.
    EXPECT_EQ(s.FooterSummaryValue(0).value<Currency>(), *Currency::parse(u"900"));
    // Grouped by the active flag, sorted by name descending inside each group.
    v->DataController()->FullExpand();
    // Customer 3 is the only inactive one, so its group holds a single row. The active group
    // follows, and descending order puts Souza Ana first.
    EXPECT_EQ(valores(*v, u"NOME"_s).mid(0, 4),
              (QStringList{u"[Não]"_s, u"Maria Conceição"_s, u"[Sim]"_s, u"Souza Ana"_s}));
}

TEST_F(GridLayout, RestoreAddsNoColumnTheDesignLacksAndKeepsAlignments)
{
    TDataSetServidor ds(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    ds.abrir();
    {
        TFormListaTeste form(&ds);
        CriarColunas(form.view);
        TGridColumn* extra = form.view->CreateColumn();
        // The column needs a name, because sections are keyed by view name and column name.
        extra->setObjectName(u"GridViewEXTRA"_s);
        extra->SetCaption(u"Extra"_s);
        form.view->GetColumnByFieldName(u"NOME"_s)->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        StoreToIniFile(form.view);
    }
    const QString arquivo = appData.PastaGrids() + u'/' + appData.Layouts().value(0);
    TIniFile ini(arquivo);
    // Proves that the alignment did reach the file, so its absence after the restore below is a
    // choice of the reader and not a gap in the writing.
    EXPECT_EQ(ini.ReadString(u"GridView/GridViewNOME"_s, u"AlignmentHorz"_s), u"taRightJustify"_s);
    EXPECT_TRUE(ini.SectionExists(u"GridView/GridViewEXTRA"_s));

    TFormListaTeste form(&ds);
    CriarColunas(form.view);
    const int colunas = form.view->ColumnCount();
    RestoreFromIniFile(form.view);
    EXPECT_EQ(form.view->ColumnCount(), colunas);
    // The file has a section for this column but the new form never made it, and restoring only
    // adjusts columns that exist.
    EXPECT_FALSE(form.view->FindItemByName(u"GridViewEXTRA"_s));
    EXPECT_FALSE(form.view->GetColumnByFieldName(u"NOME"_s)->Alignment().has_value());
}

// A damaged layout (broken encoding) is deleted, a cut one passed over; the grid opens as
// designed either way and nothing is raised.
TEST_F(GridLayout, BadLayoutFilesLeaveTheDesign)
{
    TDataSetServidor ds(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    ds.abrir();
    QByteArray valido;
    QString arquivo;
    {
        TFormListaTeste form(&ds);
        CriarColunas(form.view);
        // Width 500 and VALOR in first place are the marks of a restored layout; the checks below
        // look for their absence.
        form.view->GetColumnByFieldName(u"NOME"_s)->SetWidth(500);
        form.view->GetColumnByFieldName(u"VALOR"_s)->SetIndex(0);
        StoreToIniFile(form.view);
        // The name is kept for the whole loop: the later forms have the same names and fields, so
        // they look for this very file.
        arquivo = ObterNomeArquivoIni(form.view);
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        valido = f.readAll();
    }
    struct TCaso
    {
        // Label shown when a case fails, the content written to the file, and whether opening the
        // grid must delete it.
        const char* nome;
        QByteArray bytes;
        bool apagado;
    };
    // In the first case the byte D3 opens a two-byte UTF-8 sequence that the following M cannot
    // complete. The UTF-16 case passes its length of 6, since the zero bytes would otherwise end
    // the string early. Without its [Fim] section a file counts as cut, even if all before it is
    // whole.
    const TCaso casos[] = {
        {"latin-1 bytes", QByteArray(valido).replace("GridViewNOME", "GridViewN\xD3ME"), true},
        {"utf-16", QByteArray("\xFF\xFE[\0L\0", 6), true},
        {"cut in half", valido.left(valido.size() / 2), false},
        {"cut before the end section", valido.left(valido.lastIndexOf("[Fim]")), false},
        {"empty", QByteArray(), false},
        {"not a layout", QByteArray("[Outra]\r\nChave=1\r\n"), false},
    };
    for (const TCaso& c : casos) {
        {
            // The inner block closes the file, so its bytes are on disk before the form reads
            // them.
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        TFormListaTeste form(&ds);
        // The helper is a temporary, gone at the end of this statement; its constructor alone
        // makes the columns and tries the restore.
        EXPECT_NO_THROW(TGridHelper(&form, true, true)) << c.nome;
        EXPECT_NE(form.view->GetColumnByFieldName(u"NOME"_s)->Width(), 500) << c.nome;
        // CLIENTE_ID comes first by design, so nothing of the stored order was applied, not even
        // from a file that is half intact.
        EXPECT_EQ(form.view->Columns(0)->FieldName(), u"CLIENTE_ID"_s) << c.nome;
        EXPECT_EQ(QFile::exists(arquivo), !c.apagado) << c.nome;
        // Cleared so that the end of the form runs no handler set up through the helper, which no
        // longer exists.
        form.OnDestroy = nullptr;
    }
}

TEST_F(GridLayout, LayoutThatCannotBeWrittenIsLostSilently)
{
    TDataSetServidor ds(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    ds.abrir();
    TFormListaTeste form(&ds);
    CriarColunas(form.view);
    // The layouts' folder is a file: neither it nor the layout can be made.
    QDir().rmdir(appData.PastaGrids());
    {
        // Opening for writing creates a plain file under the folder's name, which blocks both
        // making the folder and writing into it.
        QFile bloqueio(appData.PastaGrids());
        ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    }
    EXPECT_NO_THROW(StoreToIniFile(form.view));
    EXPECT_NO_THROW(RestoreFromIniFile(form.view));
    QFile::remove(appData.PastaGrids());
}

TEST_F(GridLayout, FormHelperLeavesFramesToTheirOwnHelper)
{
    TDataSetServidor ds(u"dspConsultaCliente"_s, u"CLIENTE_ID"_s);
    ds.abrir();
    TFormListaTeste form(&ds, true);
    TGridHelper helper(&form, true, true);
    // The grid inside the frame was not touched by the form's walk.
    EXPECT_EQ(form.view->ColumnCount(), 0);
    // The frame is passed as a plain QObject; with a helper of its own the same grid now gets its
    // columns.
    TGridHelper doFrame(static_cast<QObject*>(form.frame), true, true);
    EXPECT_GT(form.view->ColumnCount(), 0);
}

} // namespace
