/*
 * Edits an air ticket line of a sale, with its flight segments, passengers, included services and
 * travel dates. The constructors only build widgets; PrepararTipo then binds them to the datasets,
 * so it needs the line's dataset and its sale in place. Segments are added and changed in a
 * separate editor, after which AtualizarDatas locks or frees the manual dates according to the
 * segment count. Validation demands a boarding date and checks the destination. The agency variant
 * adds a print action that saves the line first and returns the form to editing afterwards.
 */
#include "sales/ui/FormProdutoVendaAereo.h"
#include "forms/ui/HoraEdit.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/DataSource.h"
#include "forms/FormatoNumero.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/EditItemComboBox.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/VerticalGrid.h"
#include "forms/ui/VerticalGridRow.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ImpressaoOPIntf.h"
#include "sales/TrechoAereoDataClient.h"
#include "sales/ui/FormPassageiroMan.h"
#include "sales/ui/FormTrechoMan.h"
#include "sales/ui/FormsProdutoVenda.h"
#include "sales/ui/ProdutoVendaDestino.h"

#include <algorithm>

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace produtovenda;

// Adapts the inherited rows and builds the segment grid and the services tab. No dataset is read
// here: that waits for PrepararTipo.
TFormProdutoVendaAereo::TFormProdutoVendaAereo(QWidget* parent) : TFormProdutoVendaComPaxMan(parent)
{
    setObjectName(u"FormProdutoVendaAereo"_s);
    setWindowTitle(u"Aéreo"_s);
    Renomear(ComboFornecedor, u"Companhia Aérea"_s);
    Renomear(EditDocumento, u"Localizador"_s);
    Renomear(EditDataHoraInicio, u"Embarque"_s);
    Renomear(EditDataHoraFim, u"Retorno"_s);
    // These inherited rows are hidden, not removed, so base code that refers to them keeps
    // working. The dates are edited on the services tab instead, and the spacer is hidden again in
    // AjustarEspacador.
    for (TVerticalGridRow* r : {EditDataHoraInicio, EditDataHoraFim, ComboProduto, Espacador})
        r->SetVisible(false);
    TVerticalGrid* g = cxDBVerticalGridProduto;
    ComboDestinoAereo = Linha(g, nullptr, "ComboDestinoAereo", u"Destino"_s, u"DESTINO"_s, new TEditItemComboBox({}, g));
    TVerticalGrid* v = cxDBVerticalGridValores;
    EditTaxaCCDU = Linha(v, CategoriaValores, "EditTaxaCCDU", u"Taxa CC DU"_s, u"TAXA_CC_DU"_s,
                         new TEditItemMoeda(TFormatoNumero::Moeda(), v));
    // Takes the position of the EditTaxaCCRAV row, so the two card fees stay together instead of
    // this one ending up last.
    EditTaxaCCDU->SetIndex(Indice(EditTaxaCCRAV));

    // The segments, under the product.
    QWidget* area = dxLayoutControlDetalhes();
    dsTrechos = new TDataSource(this);
    dsTrechos->setObjectName(u"dsTrechos"_s);
    auto* trechos = new QWidget(area);
    auto* t = new QHBoxLayout(trechos);
    t->setContentsMargins(0, 0, 0, 0);
    GridTrechos = new TGrid(trechos);
    GridTrechos->setObjectName(u"GridTrechos"_s);
    GridViewTrechos = GridTrechos->CreateView<TGridTableView>();
    GridViewTrechos->setObjectName(u"GridViewTrechos"_s);
    GridTrechos->CreateLevel()->SetGridView(GridViewTrechos);
    // Cells are read-only: a segment changes only through TFormTrechoMan, opened by double click
    // or by the button.
    GridViewTrechos->OptionsData.Editing = false;
    GridViewTrechos->OptionsView.GroupByBox = false;
    GridViewTrechos->OptionsView.FilterBoxVisible = fvNever;
    GridViewTrechos->OptionsCustomize.ColumnGrouping = false;
    GridTrechos->setMinimumHeight(90);
    GridViewTrechos->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*, bool& tratado) {
        // Double clicks on rows that hold no record, such as group rows, are left to the grid.
        if (!r.IsData())
            return;
        tratado = true;
        ExecutarTratandoExcecao(this, [this] { EditarTrecho(); });
    };
    t->addWidget(GridTrechos, 1);
    ActionAdicionarTrecho = new QAction(u"Trecho"_s, this);
    ActionAdicionarTrecho->setObjectName(u"ActionAdicionarTrecho"_s);
    // The action runs through ExecutarTratandoExcecao, because an exception must not escape from a
    // slot into Qt's event loop.
    connect(ActionAdicionarTrecho, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ActionAdicionarTrechoExecute(); }); });
    ButtonAdicionarTrecho = new QPushButton(ActionAdicionarTrecho->text(), trechos);
    ButtonAdicionarTrecho->setObjectName(u"ButtonAdicionarTrecho"_s);
    connect(ButtonAdicionarTrecho, &QPushButton::clicked, ActionAdicionarTrecho, &QAction::trigger);
    auto* botoes = new QVBoxLayout;
    botoes->addWidget(ButtonAdicionarTrecho);
    botoes->addStretch(1);
    t->addLayout(botoes);
    // Above the passengers: the frame's row comes after the product's.
    const int linhaPassageiro = [this] {
        // Finds the row of the passenger picker. getWidgetPosition gives -1 when the widget is not
        // in the layout.
        int linha = -1;
        QFormLayout::ItemRole papel;
        LayoutDetalhes()->getWidgetPosition(FrameSelecaoPassageiro, &linha, &papel);
        return linha;
    }();
    // Inserting at the picker's own index pushes it down: if it is at row 1, the segments become
    // row 1 and the picker row 2. With -1 the segments go to the end.
    LayoutDetalhes()->insertRow(linhaPassageiro < 0 ? LayoutDetalhes()->rowCount() : linhaPassageiro, trechos);

    // The included services and the dates, on their own tab after the details.
    cxTabSheetServicos = new QWidget;
    cxTabSheetServicos->setObjectName(u"cxTabSheetServicos"_s);
    auto* s = new QVBoxLayout(cxTabSheetServicos);
    MemoServicosInclusos = new QPlainTextEdit(cxTabSheetServicos);
    MemoServicosInclusos->setObjectName(u"MemoServicosInclusos"_s);
    s->addWidget(MemoServicosInclusos, 1);
    LayoutGroupDatas = new QGroupBox(cxTabSheetServicos);
    LayoutGroupDatas->setObjectName(u"LayoutGroupDatas"_s);
    LayoutGroupDatas->setFlat(true);
    auto* d = new QGridLayout(LayoutGroupDatas);
    d->setContentsMargins(0, 0, 0, 0);
    EditDataEmbarque = new TDateEditNulo(LayoutGroupDatas);
    EditDataEmbarque->setObjectName(u"EditDataEmbarque"_s);
    EditHoraInicio = new THoraEdit(LayoutGroupDatas);
    EditHoraInicio->setObjectName(u"EditHoraInicio"_s);
    EditDataRetorno = new TDateEditNulo(LayoutGroupDatas);
    EditDataRetorno->setObjectName(u"EditDataRetorno"_s);
    EditHoraFim = new THoraEdit(LayoutGroupDatas);
    EditHoraFim->setObjectName(u"EditHoraFim"_s);
    for (QTimeEdit* h : {EditHoraInicio, EditHoraFim})
        h->setDisplayFormat(u"HH:mm"_s);
    d->addWidget(new QLabel(u"Embarque:"_s, LayoutGroupDatas), 0, 0);
    d->addWidget(EditDataEmbarque, 0, 1);
    d->addWidget(EditHoraInicio, 0, 2);
    d->addWidget(new QLabel(u"Retorno:"_s, LayoutGroupDatas), 0, 3);
    d->addWidget(EditDataRetorno, 0, 4);
    d->addWidget(EditHoraFim, 0, 5);
    // The empty seventh column takes the spare width, keeping the date and time boxes together on
    // the left.
    d->setColumnStretch(6, 1);
    s->addWidget(LayoutGroupDatas);
    LabelExplicativo = new QLabel(u"* Embarque e retorno são preenchidos automaticamente ao adicionar trechos."_s, cxTabSheetServicos);
    LabelExplicativo->setObjectName(u"LabelExplicativo"_s);
    s->addWidget(LabelExplicativo);
    // The page was created without a parent; insertTab hands it to the tab widget, which then owns
    // it.
    cxPageControl()->insertTab(cxPageControl()->indexOf(cxTabSheetDetalhes()) + 1, cxTabSheetServicos, u"Serviços Inclusos"_s);
    // Refreshes the lock on the dates each time the tab is opened, so it matches the segments
    // present at that moment.
    connect(cxPageControl(), &QTabWidget::currentChanged, this, [this](int i) {
        if (cxPageControl()->widget(i) == cxTabSheetServicos)
            AtualizarDatas();
    });
    // This is Qt's QWIDGETSIZE_MAX, which lifts any height limit set on the grid before.
    cxDBVerticalGridProduto->setMaximumHeight(16777215);
}

// The class that CriarEditorPassageiro instantiates for this kind of line.
const QMetaObject* TFormProdutoVendaAereo::ClassePassageiroMan() const { return &TFormPassageiroManAereo::staticMetaObject; }

// Connects the form to its data once the line is known: the destination list by the line's TIPO,
// the services tab, the segment grid, and finally the heights and the date lock.
void TFormProdutoVendaAereo::PrepararTipo()
{
    cxDBVerticalGridServicosInclusos->setVisible(false);
    TConfiguradorComboBoxVendasProdutosDestino::ConfigurarCombo(ComboDestinoAereo, DataSet()->FieldByName(u"TIPO"_s).AsString());
    for (const auto& [editor, campo] : {std::pair<QWidget*, const char*>{MemoServicosInclusos, "DESCRICAO"},
                                        {EditDataEmbarque, "DATA_INICIO"},
                                        {EditHoraInicio, "HORA_INICIO"},
                                        {EditDataRetorno, "DATA_FIM"},
                                        {EditHoraFim, "HORA_FIM"}})
        if (!TDataBinding::De(editor) && DataSet()->FindField(QString::fromLatin1(campo)))
            new TDataBinding(editor, DataSource(), QString::fromLatin1(campo));
    connect(DataSource(), &TDataSource::DataChanged, this, [this] {
        // Keeps the return date from preceding the boarding date: the minimum follows DATA_INICIO
        // on each data change, and a null boarding date passes an invalid QDate, so no minimum
        // date is given.
        if (TField* inicio = DataSet() ? DataSet()->FindField(u"DATA_INICIO"_s) : nullptr)
            EditDataRetorno->setDataMinima(inicio->IsNull() ? QDate() : inicio->AsDate());
    });
    // Without a segment module the grid simply stays empty.
    if (TDmTrechoAereoClient* t = Venda()->TrechoAereo()) {
        dsTrechos->SetDataSet(t->cds);
        TGridTableView& v = *GridViewTrechos;
        // Dataset, key and columns are set inside one update, so the grid does not redraw in
        // between; the best fit comes after EndUpdate, when the columns exist.
        v.BeginUpdate();
        v.DataController()->SetDataSet(t->cds);
        if (t->cds->PKField())
            v.DataController()->SetKeyFieldNames(t->cds->PKField()->FieldName());
        CriarColunas(&v);
        v.EndUpdate();
        GridTrechos->Site()->ApplyBestFitAll();
    }
    // The values grid grows by the retention rows: the grids below give that height back, so the
    // form keeps its size, each still showing its header and two rows.
    if (EditLeiKandir->Visible()) {
        TVerticalGrid* valores = cxDBVerticalGridValores;
        int extra = valores->RowHeightOf(EditLeiKandir);
        // The ISS row is counted only together with the Lei Kandir row, since this test sits
        // inside that row's branch.
        if (EditRetencaoISS->Visible())
            extra += valores->RowHeightOf(EditRetencaoISS);
        const int linha = valores->DefaultRowHeight();
        // The segment grid gives up to half of the extra height but keeps three rows. With rows of
        // 20 and two new rows, extra is 40: half is 20, 90 - 60 leaves 30 to give, so 20 is taken
        // and the grid goes to 70.
        const int trechos = std::min(extra / 2, std::max(0, GridTrechos->minimumHeight() - 3 * linha));
        GridTrechos->setMinimumHeight(GridTrechos->minimumHeight() - trechos);
        // The passenger grid gives the rest and keeps four rows, as it also has a footer. In the
        // same example 20 remain and 110 - 80 allows 30, so it goes to 90. The max with 0 stops
        // tall rows from making a grid grow.
        const int passageiros = std::min(extra - trechos, std::max(0, cxGridPassageiros->minimumHeight() - 4 * linha));
        cxGridPassageiros->setMinimumHeight(cxGridPassageiros->minimumHeight() - passageiros);
    }
    AtualizarDatas();
}

// The DU card fee row belongs to this class, so its currency format is set here after the base has
// dealt with its own rows.
void TFormProdutoVendaAereo::ConfigurarFormatosValores()
{
    TFormProdutoVendaComPaxMan::ConfigurarFormatosValores();
    if (auto* du = qobject_cast<TEditItemMoeda*>(EditTaxaCCDU->Cells(0).Properties.data()))
        du->SetFormato(TFormatoNumero::Moeda());
}

void TFormProdutoVendaAereo::AjustarEspacador()
{
    TFormProdutoVendaComPaxMan::AjustarEspacador();
    // Must come after the base call, which may show the spacer again; this form never uses it.
    Espacador->SetVisible(false);
}

// Gives 0 also when there is no sale, no segment module or a closed dataset, so callers need no
// checks of their own.
int TFormProdutoVendaAereo::quantidadeTrechos() const
{
    TDmTrechoAereoClient* t = Venda() ? Venda()->TrechoAereo() : nullptr;
    return t && t->cds->Active() ? t->cds->RecordCount() : 0;
}

// The dates can be typed only while the line has no segments; with one or more, the group is
// disabled and the label explaining why appears.
void TFormProdutoVendaAereo::AtualizarDatas()
{
    const bool semTrechos = quantidadeTrechos() == 0;
    LayoutGroupDatas->setEnabled(semTrechos);
    LabelExplicativo->setVisible(!semTrechos);
}

// Opens the editor on a new segment. The inner block destroys the editor before the grid is
// measured and the dates are refreshed, which happens after a cancel as well.
bool TFormProdutoVendaAereo::ActionAdicionarTrechoExecute()
{
    TDmTrechoAereoClient* t = Venda()->TrechoAereo();
    bool confirmado = false;
    {
        TFormTrechoMan editor(this);
        confirmado = editor.NovoRegistro(t->cds, false, false);
    }
    GridTrechos->Site()->ApplyBestFitAll();
    AtualizarDatas();
    return confirmado;
}

bool TFormProdutoVendaAereo::EditarTrecho()
{
    TDmTrechoAereoClient* t = Venda()->TrechoAereo();
    // With no segment there is nothing to open, and the result is the same false as for a
    // cancelled edit.
    if (t->cds->IsEmpty())
        return false;
    bool confirmado = false;
    {
        TFormTrechoMan editor(this);
        confirmado = editor.EditarRegistro(t->cds, false);
    }
    AtualizarDatas();
    return confirmado;
}

// The boarding date is checked before the base rules, so its message comes first. A missing field
// counts as a missing date.
void TFormProdutoVendaAereo::ValidarProduto()
{
    TField* inicio = DataSet()->FindField(u"DATA_INICIO"_s);
    if (!inicio || inicio->IsNull())
        // Pointed at the boarding date, on its tab: the details grid holds no date row here.
        throw EValidationError(u"É necessário especificar a data de embarque ou trecho."_s, EditDataEmbarque);
    TFormProdutoVendaComPaxMan::ValidarProduto();
}

void TFormProdutoVendaAereo::ValidarEntradas()
{
    TFormProdutoVendaComPaxMan::ValidarEntradas();
    // The destination is checked last, once the inherited validation has passed without throwing.
    TValidadorVendasProdutosDestino::Validar(*Venda());
}

// ---- the agency's air ticket ----------------------------------------------------------------------

TFormProdutoVendaAereoAgencia::TFormProdutoVendaAereoAgencia(QWidget* parent) : TFormProdutoVendaAereo(parent)
{
    setObjectName(u"FormProdutoVendaAereoAgencia"_s);
    ActionImprimirOP = new QAction(u"Imprimir OP"_s, this);
    ActionImprimirOP->setObjectName(u"ActionImprimirOP"_s);
    connect(ActionImprimirOP, &QAction::triggered, this, [this] { ExecutarTratandoExcecao(this, [this] { ActionImprimirOPExecute(); }); });
    ButtonImprimirOP = new QPushButton(ActionImprimirOP->text(), this);
    ButtonImprimirOP->setObjectName(u"ButtonImprimirOP"_s);
    connect(ButtonImprimirOP, &QPushButton::clicked, ActionImprimirOP, &QAction::trigger);
    // A plain QPushButton does not follow a QAction, so the enabled state is copied whenever the
    // action changes; PrepararTipo relies on this when it disables the action.
    connect(ActionImprimirOP, &QAction::changed, ButtonImprimirOP, [this] { ButtonImprimirOP->setEnabled(ActionImprimirOP->isEnabled()); });
    LayoutGroupFooter()->insertWidget(1, ButtonImprimirOP);
}

void TFormProdutoVendaAereoAgencia::PrepararTipo()
{
    TFormProdutoVendaAereo::PrepararTipo();
    // A deleted product cannot be printed. The base runs first, so the line is fully prepared by
    // then.
    ActionImprimirOP->setEnabled(!Venda()->IsProdutoExcluido());
}

// Prints in the order checks, options, save, preview. Nothing is saved if a check throws or the
// options are cancelled.
void TFormProdutoVendaAereoAgencia::ActionImprimirOPExecute()
{
    // The method is public and can be called without the action, so the state is tested again
    // here.
    if (!ActionImprimirOP->isEnabled())
        return;
    if (DataSet()->State() == TDataSetState::dsInsert)
        throw EValidationError(u"É necessário gravar a venda antes de imprimir a OP!"_s);
    // The printing service is looked up in the registry at run time; when none is registered the
    // user gets a message.
    auto impressao = TAppRegistry::Instance().TryGet<IImpressaoOP>();
    if (!impressao)
        throw EValidationError(u"A impressão da OP não está disponível nesta versão."_s);
    bool servicos = false, observacoes = false;
    if (!impressao->Opcoes(servicos, observacoes, this))
        return;
    FImprimirServicos = servicos;
    FImprimirObservacoes = observacoes;
    // A guard whose destructor puts the form back into editing on every way out: after the
    // preview, or when saving or previewing throws.
    struct TReeditar
    {
        TFormProdutoVendaAereoAgencia* f;
        ~TReeditar()
        {
            // Nothing may leave a destructor: an exception escaping here would end the program.
            try {
                f->IniciarEdicao();
            } catch (...) {
                // The print's own failure is the one shown.
            }
        }
    } reeditar{this};
    // Comes after the guard is set up, so a failed save is covered too, and before the preview, so
    // the print follows a completed save.
    Salvar();
    impressao->Visualizar(*Venda(), FImprimirServicos, FImprimirObservacoes);
}
