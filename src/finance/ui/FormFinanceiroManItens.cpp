// The "Itens" page of the entry editor: the items of a client or supplier invoice, their ticks,
// conference, value and cost-centre edits, the items added from other invoices of the person, the
// export and the change of card fees of one item.
#include "finance/ui/FormFinanceiroMan.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/CursorEspera.h"
#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ControleFatura.h"
#include "finance/FaturaItemDataClient.h"
#include "finance/FinanceiroConsts.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ui/AlterarTaxasCCComissoesIntf.h"
#include "finance/ui/ConfiguradorImageComboBoxFaturaItemAdicionar.h"
#include "finance/ui/ConfiguradorImageComboBoxVendaSituacao.h"
#include "finance/ui/FinanceiroModule.h"
#include "forms/FormatoNumero.h"
#include "forms/GridBand.h"
#include "forms/GridBandedColumn.h"
#include "forms/GridBandedTableView.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridFilter.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/GridSummaryItem.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridUtils.h"
#include "forms/IEntityModule.h"
#include "shell/ModuleManager.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "registers/ParametrosCadastro.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The "Adicionar" picture on every row, whatever the row holds.
class TEditItemAdicionar : public TEditItemImageComboBox
{
public:
    using TEditItemImageComboBox::TEditItemImageComboBox;
    void PaintValue(QPainter& painter, const QRect& rect, const QVariant&, bool enabled) const override
    {
        // The "Adicionar" column has no dataset field behind it, so its own value says nothing
        // about the row. The constant 0 gives the image lookup the same key for each row, and the
        // value passed in is left unnamed because it is ignored.
        TEditItemImageComboBox::PaintValue(painter, rect, QVariant(0), enabled);
    }
};

const char* const CamposCliente[] = {"TIPO", "VENDA_NUMERO", "DATA_VENDA", "PRODUTO", "DESCRICAO", "NUMERO_EXTERNO",
                                     "FORNECEDOR", "VALOR", "APROVADOR", "DATA_INICIO", "DATA_FIM", "DOCUMENTO",
                                     "PRODUTO_CANCELADO", "REPRESENTANTE", "SOLICITANTE", "VENDA_SITUACAO",
                                     "CENTRO_CUSTO"};
const char* const CamposFornecedor[] = {"VENDA_NUMERO", "DATA_VENDA", "PRODUTO", "DOCUMENTO", "CENTRO_CUSTO",
                                        "FORNECEDOR", "DESCRICAO", "TAXA_DU", "TAXA_RAV", "VALOR_COMISSAO",
                                        "DATA_INICIO", "DATA_FIM", "TAXA_CC_DU", "TAXA_CC_RAV", "VALOR_OVER",
                                        "OPERACAO_PROPRIA", "DESCONTO", "MOEDA_ORIGEM", "CAMBIO_OPERADORA"};

// Only the listed fields are offered in the column chooser.
template <std::size_t N> void oferecerColunas(TGridTableView* View, const char* const (&Campos)[N])
{
    // Names are compared exactly. A listed field without a column has no effect, and a column
    // outside the list only leaves the chooser; whether it is shown at the moment does not change
    // here.
    for (int i = 0; i < View->ColumnCount(); ++i) {
        TGridColumn* c = View->Columns(i);
        bool oferecida = false;
        for (const char* campo : Campos)
            oferecida = oferecida || c->FieldName() == QLatin1String(campo);
        c->SetVisibleForCustomization(oferecida);
    }
}

// Tells the two style handlers which rows to paint red. It reads through the grid's record index,
// so painting does not move the dataset's cursor. The caller must have checked that the grid has a
// dataset, because it is dereferenced at once.
bool valorNegativo(TGridTableView* View, int Registro)
{
    const QVariant v = View->DataController()->Value(Registro, View->DataController()->DataSet()->FindField(u"VALOR"_s));
    if (v.isNull() || !v.isValid())
        return false;
    bool ok = false;
    const double d = v.canConvert<Currency>() ? v.value<Currency>().toDouble() : v.toDouble(&ok);
    // An empty value already returned false above. A Currency is compared directly, so -12.50
    // gives true and 0 gives false. For other types a value that does not convert to a number also
    // gives true; ok is only set on that path, hence the second canConvert test.
    return d < 0 || (!v.canConvert<Currency>() && !ok);
}

} // namespace

// ---- layout -----------------------------------------------------------------------------------------

void TFormFinanceiroMan::criarItens(QWidget* Pagina)
{
    // Builds the widgets and actions only. No dataset is bound here and no field columns exist
    // yet: PrepararItens does that for the invoice's items once they are open, and
    // prepararPesquisa does it for the search grid on its first use.
    auto* v = new QVBoxLayout(Pagina);

    // 1. navigation between invoices
    GroupNavegacaoItens = new QWidget(Pagina);
    GroupNavegacaoItens->setObjectName(u"GroupNavegacaoItens"_s);
    auto* hNav = new QHBoxLayout(GroupNavegacaoItens);
    hNav->setContentsMargins(0, 0, 0, 0);
    ButtonFaturaAnterior = new QPushButton(u"Fatura Anterior"_s, GroupNavegacaoItens);
    ButtonFaturaAnterior->setObjectName(u"ButtonFaturaAnterior"_s);
    ButtonProximaFatura = new QPushButton(u"Próxima Fatura"_s, GroupNavegacaoItens);
    ButtonProximaFatura->setObjectName(u"ButtonProximaFatura"_s);
    for (QPushButton* b : {ButtonFaturaAnterior, ButtonProximaFatura})
        b->setEnabled(false);
    // Makes one of the bold value labels. The member pointer is taken by reference so the new
    // label lands in the form's field, which AtualizarLabelsNavegacao fills later.
    const auto rotulo = [&](QLabel*& l, const QString& nome) {
        l = new QLabel(GroupNavegacaoItens);
        l->setObjectName(nome);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    };
    rotulo(LabelNumeroFatura, u"LabelNumeroFatura"_s);
    rotulo(LabelVencimentoFatura, u"LabelVencimentoFatura"_s);
    rotulo(LabelSituacaoFatura, u"LabelSituacaoFatura"_s);
    hNav->addWidget(ButtonFaturaAnterior);
    hNav->addStretch(1);
    hNav->addWidget(new QLabel(u"Número:"_s, GroupNavegacaoItens));
    hNav->addWidget(LabelNumeroFatura);
    hNav->addSpacing(12);
    hNav->addWidget(new QLabel(u"Vencimento:"_s, GroupNavegacaoItens));
    hNav->addWidget(LabelVencimentoFatura);
    hNav->addSpacing(12);
    hNav->addWidget(LabelSituacaoFatura);
    hNav->addStretch(1);
    hNav->addWidget(ButtonProximaFatura);
    connect(ButtonFaturaAnterior, &QPushButton::clicked, this, [this] { executar([this] { NavegarFatura(false); }); });
    connect(ButtonProximaFatura, &QPushButton::clicked, this, [this] { executar([this] { NavegarFatura(true); }); });
    v->addWidget(GroupNavegacaoItens);

    // 2. the item buttons
    const auto acao = [this](QAction*& a, const QString& nome, const QString& texto, std::function<void()> f) {
        novaAcao(a, nome, texto, std::move(f));
    };
    acao(ActionVoltar, u"ActionVoltar"_s, u"Voltar"_s, [this] { SairModoAdicionarItens(); });
    acao(ActionAdicionarItens, u"ActionAdicionarItens"_s, u"Adicionar itens à fatura"_s,
         [this] { EntrarModoAdicionarItens(); });
    // The caption doubles as the argument: this action and ActionRecalcularVencimento both call
    // ReprocessarItens and hand it their own text, read when the action fires. Changing either
    // caption therefore also changes what ReprocessarItens receives.
    acao(ActionRemoverItens, u"ActionRemoverItens"_s, u"Remover itens da fatura"_s,
         [this] { ReprocessarItens(ActionRemoverItens->text()); });
    acao(ActionConferenciaArquivo, u"ActionConferenciaArquivo"_s, u"Conferência via arquivo"_s,
         [this] { ConferirViaArquivo(); });
    acao(ActionFaturarAvulso, u"ActionFaturarAvulso"_s, u"Faturar Avulso"_s, [this] { FaturarAvulso(); });
    acao(ActionSelecionarTodos, u"ActionSelecionarTodos"_s, u"Selecionar todos os itens"_s,
         [this] { SelecionarTodosItens(); });
    acao(ActionLimparSelecao, u"ActionLimparSelecao"_s, u"Limpar Seleção"_s, [this] { LimparSelecaoItens(); });
    acao(ActionMoverItens, u"ActionMoverItens"_s, u"Mover Itens"_s, [this] { MoverItens(); });
    acao(ActionMoverSelecionados, u"ActionMoverSelecionados"_s, u"Mover os itens selecionados"_s,
         [this] { MoverItens(); });
    acao(ActionFaturarAvulsoSelecionados, u"ActionFaturarAvulsoSelecionados"_s,
         u"Faturar Avulso os itens selecionados"_s, [this] { FaturarAvulso(); });
    acao(ActionRecalcularVencimento, u"ActionRecalcularVencimento"_s, u"Recalcular vencimento dos itens selecionados"_s,
         [this] { ReprocessarItens(ActionRecalcularVencimento->text()); });
    acao(ActionAlterarTaxas, u"ActionAlterarTaxas"_s, u"Alterar taxas CC e comissões deste item"_s,
         [this] { AlterarTaxasCCComissoes(); });
    acao(ActionExportarExcel, u"ActionExportarExcel"_s, u"Excel"_s, [this] { ExportarItens(teExcel); });
    acao(ActionExportarTexto, u"ActionExportarTexto"_s, u"Texto"_s, [this] { ExportarItens(teTexto); });

    GroupBotoesItens = new QWidget(Pagina);
    GroupBotoesItens->setObjectName(u"GroupBotoesItens"_s);
    auto* hBot = new QHBoxLayout(GroupBotoesItens);
    hBot->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QToolBar(u"Itens"_s, GroupBotoesItens);
    barra->setObjectName(u"BarItens"_s);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->addAction(ActionVoltar);
    EditPesquisar = new QLineEdit(barra);
    EditPesquisar->setObjectName(u"EditPesquisar"_s);
    EditPesquisar->setPlaceholderText(u"Pesquisar:"_s);
    EditPesquisar->setClearButtonEnabled(true);
    EditPesquisar->setMinimumWidth(Escalar(180));
    // A widget placed in a QToolBar is shown and hidden through the action that addWidget returns,
    // not through the widget itself. That action is kept so AtualizarAcoesItens can offer the
    // search box in add-items mode only.
    ActionPesquisar = barra->addWidget(EditPesquisar);
    ActionPesquisar->setObjectName(u"ActionPesquisar"_s);
    connect(EditPesquisar, &QLineEdit::textChanged, this,
            [this](const QString& t) { executar([this, t] { PesquisarItens(t); }); });
    barra->addAction(ActionAdicionarItens);
    barra->addAction(ActionRemoverItens);
    barra->addAction(ActionConferenciaArquivo);
    auto* menuAvulso = new QMenu(barra);
    menuAvulso->addAction(ActionSelecionarTodos);
    menuAvulso->addAction(ActionLimparSelecao);
    // With a menu on the action and MenuButtonPopup on its button, a click on the button itself
    // still runs FaturarAvulso, while the arrow beside it opens the two selection commands.
    ActionFaturarAvulso->setMenu(menuAvulso);
    barra->addAction(ActionFaturarAvulso);
    if (auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(ActionFaturarAvulso)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    barra->addAction(ActionMoverItens);
    barra->addSeparator();
    acaoComMenu(barra, ActionExportar, u"ActionExportar"_s, u"Exportar"_s, {ActionExportarExcel, ActionExportarTexto});
    hBot->addWidget(barra);
    hBot->addStretch(1);
    v->addWidget(GroupBotoesItens);

    // 3. the items that can be added
    GroupAdicionarItens = new QGroupBox(u"Adicionar Itens"_s, Pagina);
    GroupAdicionarItens->setObjectName(u"GroupAdicionarItens"_s);
    auto* vAdd = new QVBoxLayout(GroupAdicionarItens);
    GridFaturaItemPesquisa = new TGrid(GroupAdicionarItens);
    GridFaturaItemPesquisa->setObjectName(u"GridFaturaItemPesquisa"_s);
    GridViewFaturaItemPesquisa = GridFaturaItemPesquisa->CreateView<TGridBandedTableView>();
    GridViewFaturaItemPesquisa->setObjectName(u"GridViewFaturaItemPesquisa"_s);
    GridFaturaItemPesquisa->CreateLevel()->SetGridView(GridViewFaturaItemPesquisa);
    GridViewFaturaItemPesquisa->OptionsData.Editing = false;
    GridViewFaturaItemPesquisa->OptionsData.Inserting = false;
    GridViewFaturaItemPesquisa->OptionsData.Deleting = false;
    GridViewFaturaItemPesquisa->OptionsView.GroupByBox = false;
    vAdd->addWidget(GridFaturaItemPesquisa);
    // Hidden until EntrarModoAdicionarItens shows it. The stretch factors matter only while both
    // groups are visible: spare height is then shared 1 to 2, the larger part going to the
    // invoice's own items.
    GroupAdicionarItens->hide();
    v->addWidget(GroupAdicionarItens, 1);

    // 4. the invoice's own items
    GroupFaturaAtual = new QGroupBox(u"Fatura Atual"_s, Pagina);
    GroupFaturaAtual->setObjectName(u"GroupFaturaAtual"_s);
    GroupFaturaAtual->setFlat(true);
    auto* vAtual = new QVBoxLayout(GroupFaturaAtual);
    vAtual->setContentsMargins(0, 0, 0, 0);
    GridItens = new TGrid(GroupFaturaAtual);
    GridItens->setObjectName(u"GridItens"_s);
    GridViewItens = GridItens->CreateView<TGridTableView>();
    GridViewItens->setObjectName(u"GridViewFinanceiroItem"_s);
    GridItens->CreateLevel()->SetGridView(GridViewItens);
    GridViewItens->OptionsData.Inserting = false;
    GridViewItens->OptionsData.Deleting = false;
    GridViewItens->OptionsData.Editing = false;
    GridViewItens->OptionsView.GroupByBox = false;
    GridViewItens->OptionsView.Footer = true;
    // The grid's multi-selection is a different thing from the SELECIONADO ticks. The footer total
    // counts ticks, while the row style below looks at the number of rows selected in the grid.
    GridViewItens->OptionsSelection.MultiSelect = true;
    vAtual->addWidget(GridItens);
    v->addWidget(GroupFaturaAtual, 2);

    // 5. conferred total
    LabelValorConferido = new QLabel(Pagina);
    LabelValorConferido->setObjectName(u"LabelValorConferido"_s);
    LabelValorConferido->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->addWidget(LabelValorConferido);

    // The context menu.
    MenuItens = new QMenu(this);
    MenuItens->setObjectName(u"MenuItens"_s);
    MenuItens->addAction(ActionSelecionarTodos);
    MenuItens->addAction(ActionLimparSelecao);
    MenuItens->addSeparator();
    MenuItens->addAction(ActionMoverSelecionados);
    MenuItens->addAction(ActionFaturarAvulsoSelecionados);
    MenuItens->addAction(ActionRecalcularVencimento);
    MenuItens->addSeparator();
    MenuItens->addAction(ActionAlterarTaxas);
    GridItens->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridItens, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The row under the mouse takes the focus first.
        TGridSite* site = GridItens->Site();
        // The signal gives the position in the grid's coordinates, whereas RowRect is compared in
        // those of the inner site, so the point is mapped first. A click outside the rows matches
        // none and leaves the focus where it was.
        const QPoint local = site->mapFrom(GridItens, p);
        TGridDataController* dc = GridViewItens->DataController();
        for (int r = 0; r < dc->RowCount(); ++r)
            if (site->RowRect(r).contains(local)) {
                dc->SetFocusedRowIndex(r);
                break;
            }
        // Must follow the focus change, because MenuItensAbrindo decides by the current item
        // whether the ticks survive. It also has to run before the popup, so the menu opens with
        // the actions that suit the ticks left over.
        executar([this] { MenuItensAbrindo(); });
        MenuItens->popup(GridItens->mapToGlobal(p));
    });
    connect(MenuItens, &QMenu::aboutToShow, this, [this] { AtualizarAcoesItens(); });

    // The footer: the ticked total while any is ticked.
    GridViewItens->Styles.OnGetContentStyle = [this](TGridTableView* v, const TGridRowInfo& r, TGridColumn*,
                                                     const TGridStyle*& estilo) {
        // Row colours in order of precedence: a negative value is red even on the focused row. The
        // focused row takes the default style only while fewer than two rows are selected and no
        // Excel export is running, since FExportando is set just for that format.
        if (!r.IsData() || !v->DataController()->DataSet())
            return;
        if (valorNegativo(v, r.RecordIndex))
            estilo = &TDmRepositorioDx::Instance().cxStyleVermelho;
        else if (r.RecordIndex == v->DataController()->FocusedRecordIndex() &&
                 v->DataController()->SelectedRecordCount() < 2 && !FExportando)
            estilo = &TDmRepositorioDx::Instance().cxStyleDefault;
    };
    GridViewFaturaItemPesquisa->Styles.OnGetContentStyle = [](TGridTableView* v, const TGridRowInfo& r, TGridColumn*,
                                                              const TGridStyle*& estilo) {
        if (!r.IsData() || !v->DataController()->DataSet())
            return;
        if (valorNegativo(v, r.RecordIndex))
            estilo = &TDmRepositorioDx::Instance().cxStyleVermelho;
        else if (r.RecordIndex == v->DataController()->FocusedRecordIndex())
            estilo = &TDmRepositorioDx::Instance().cxStyleDefault;
    };
    GridViewItens->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn* c, bool& tratado) {
        // A double click in a column open for editing belongs to the cell editor, so it is left
        // unhandled. Anywhere else on a data row it opens the record the item came from, through
        // ItemDuploClique.
        if (!r.IsData() || !FFinanceiro || (c && !c->ReadOnly() && c->Editing()))
            return;
        tratado = true;
        executar([this] { ItemDuploClique(*FFinanceiro->FaturaItem()); });
    };
    GridViewFaturaItemPesquisa->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*,
                                                        bool& tratado) {
        if (!r.IsData() || !FFinanceiro)
            return;
        tratado = true;
        executar([this] { ItemDuploClique(*FFinanceiro->FaturaItemPesquisa()); });
    };
    // A click in "Adicionar" acts once the click itself completed.
    GridViewFaturaItemPesquisa->OnCellClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn* c,
                                                     bool& tratado) {
        // The column is recognised by its object name, given in prepararPesquisa, because it has
        // no field name to compare.
        if (!r.IsData() || !c || c->objectName() != u"ColunaAdicionar"_s)
            return;
        tratado = true;
        QPointer<TFormFinanceiroMan> eu(this);
        // AdicionarItemAFatura can delete the very row being clicked and reload the invoice. The
        // zero timer puts that off until the grid has finished with the mouse event. The context
        // object and the guarded pointer keep the call from reaching a form destroyed in between.
        QTimer::singleShot(0, this, [eu] {
            if (eu)
                eu->executar([eu] { eu->AdicionarItemAFatura(); });
        });
    };
    // Delete removes the items when that action is offered.
    auto* excluir = new QAction(GridItens);
    excluir->setShortcut(QKeySequence::Delete);
    // This context limits the Delete key to moments when the grid or one of its children has the
    // focus, so the key keeps its usual meaning in the search box and the other fields of the
    // form.
    excluir->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    GridItens->addAction(excluir);
    connect(excluir, &QAction::triggered, this, [this] {
        // Visibility serves as the rule for whether removal is allowed. AtualizarAcoesItens hides
        // the action in add-items mode and for entries marked GERADO_SISTEMA, and the key then
        // does nothing.
        if (ActionRemoverItens->isVisible())
            ActionRemoverItens->trigger();
    });
}

// ---- preparation ----------------------------------------------------------------------------------

bool TFormFinanceiroMan::faturaCliente() const { return FFinanceiro && FFinanceiro->IsFaturaCliente(); }

// One-time set-up of the items grid. While there is no module or the items are closed it returns
// without setting the flag, so a later call can still do the work. Once done, further calls return
// at once.
void TFormFinanceiroMan::PrepararItens()
{
    if (FItensPreparados || !FFinanceiro)
        return;
    TDmFinanceiro& f = *FFinanceiro;
    TDmFaturaItemClient& itens = *f.FaturaItem();
    if (!itens.cds->Active())
        return;
    // The steps below create columns, chain a validator and add a footer item. Running them a
    // second time would stack these up, which the flag prevents.
    FItensPreparados = true;
    GridViewItens->DataController()->SetDataSet(itens.cds);
    // The record key ties grid rows to items. The same field name is passed to PreservarEstadoGrid
    // wherever a reload or an export has to bring the grid back to its former state.
    GridViewItens->DataController()->SetKeyFieldNames(u"FINANCEIRO_ITEM_ID"_s);
    if (f.IsFaturaCliente()) {
        itens.CriarViewPadraoCliente();
        CriarColunas(GridViewItens);
        // The layout is restored after the columns are created, since it needs columns to apply
        // to. oferecerColunas follows it, so the field list above has the last word on what the
        // column chooser offers.
        RestoreFromIniFile(GridViewItens, layoutItens());
        IrParaPrimeiro(GridViewItens);
        oferecerColunas(GridViewItens, CamposCliente);
        if (TGridColumn* c = GridViewItens->GetColumnByFieldName(u"VENDA_SITUACAO"_s)) {
            auto* p = new TEditItemImageComboBox(c);
            TConfiguradorImageComboBoxVendaSituacao::Configurar(p);
            c->SetProperties(p);
        }
    } else {
        // Supplier invoices do not show the cost centre. The field is hidden on both item datasets
        // before any column is made from it, which covers the search grid as well, although that
        // one is built later.
        for (TDmFaturaItemClient* d : {f.FaturaItem(), f.FaturaItemPesquisa()})
            d->CENTRO_CUSTO->setVisible(false);
        itens.CriarViewPadraoFornecedor();
        CriarColunas(GridViewItens);
        RestoreFromIniFile(GridViewItens, layoutItens());
        oferecerColunas(GridViewItens, CamposFornecedor);
        // Hiding the field is not enough here: a restored layout may bring the column back, and
        // CamposFornecedor lists CENTRO_CUSTO, so oferecerColunas has just put it in the chooser.
        // This must stay after both calls.
        if (TGridColumn* c = GridViewItens->GetColumnByFieldName(u"CENTRO_CUSTO"_s)) {
            c->SetVisible(false);
            c->SetVisibleForCustomization(false);
        }
    }
    // The tick column first.
    TGridColumn* tick = GridViewItens->GetColumnByFieldName(u"SELECIONADO"_s);
    // The view or the layout may already hold a SELECIONADO column, which is then reused; a second
    // one is not created.
    if (!tick) {
        tick = GridViewItens->CreateColumn();
        tick->SetFieldName(u"SELECIONADO"_s);
    }
    tick->SetCaption(QString());
    tick->SetIndex(0);
    tick->SetWidth(Escalar(24));
    tick->SetVisibleForCustomization(false);
    ConfigurarColunasCheckBox({tick});
    tick->Style() = TDmRepositorioDx::Instance().cxStyleEdicaoGrid;
    // Hidden by default. SairModoAdicionarItens and the client or supplier branch further down
    // show it again for the invoices that work with ticks.
    tick->SetVisible(false);

    const bool conferencia = f.IsFaturaFornecedorAutomatica() || f.IsAvulsoFornecedor();
    if (TGridColumn* c = GridViewItens->GetColumnByFieldName(u"CONFERIDO"_s)) {
        c->Style() = TDmRepositorioDx::Instance().cxStyleEdicaoGrid;
        c->SetVisible(conferencia);
        c->SetVisibleForCustomization(false);
    }
    // Footer sum of the value, ticked rows only while any is ticked.
    GridViewItens->DataController()->Summary().ClearFooterSummaryItems();
    if (TGridColumn* valor = GridViewItens->GetColumnByFieldName(u"VALOR"_s)) {
        TGridSummaryItem* total = GridViewItens->DataController()->Summary().AddFooterSummaryItem(valor, skSum);
        // The sum the grid worked out is ignored: it covers the rows without regard to ticks.
        // TotalRodapeItens supplies the figure instead, so a change of ticks has to invalidate the
        // summary by hand for the text to be asked for again.
        total->OnGetText = [this](TGridSummaryItem*, const QVariant&, QString& texto) {
            texto = TFormatoNumero::Moeda().Formatar(TotalRodapeItens());
        };
    }
    // An emptied value is refused; the module's own range check still runs.
    auto anterior = itens.VALOR->OnValidate;
    itens.VALOR->OnValidate = [anterior](TField& campo) {
        if (campo.IsNull())
            throw EValidationError(
                u"Valor é obrigatório. Informe um valor ou pressione Esc para descartar as modificações."_s);
        if (anterior)
            anterior(campo);
    };
    // These three handlers share one pattern: read the new value, cancel the local edit, then hand
    // the value to FControleFatura, which makes the change. The dataset itself does not keep the
    // typed value as a pending edit.
    itens.OnValorChange = [this] { valorAlterado(); };
    itens.OnConferidoChange = [this] { conferidoAlterado(); };
    itens.OnCentroCustoChange = [this] { centroCustoAlterado(); };

    // Used here to set the starting state rather than to leave anything: it closes the search
    // dataset, hides its group and refreshes actions and editable columns. It has to come after
    // the columns exist, because AtualizarColunasEditaveis walks through them.
    SairModoAdicionarItens();
    if (f.IsFaturaClienteFornecedor()) {
        for (const char* campo : {"CENTRO_CUSTO", "VALOR"})
            if (TGridColumn* c = GridViewItens->GetColumnByFieldName(QString::fromLatin1(campo)))
                c->Style() = TDmRepositorioDx::Instance().cxStyleEdicaoGrid;
        configurarPassageiros(GridItens, GridViewPassageiros, FPassageiros, itens);
        tick->SetVisible(true);
        FControleFatura->Navegacao().DefinirDirecoesDisponiveis();
    }
    AtualizarValorConferido();
    AtualizarLabelsNavegacao();
    LabelValorConferido->setVisible(conferencia);
    if (GridItens->Site())
        GridItens->Site()->ApplyBestFitAll();
    // The best fit just above may have resized the tick column too, so its fixed width is set once
    // more.
    tick->SetWidth(Escalar(24));
}

// Adds the passenger level under a grid. It serves both the invoice's grid and the search grid,
// each with its own module and view passed by reference, because each module is filtered by the
// items of its own grid. Repeated calls reuse what exists and only reload the data.
void TFormFinanceiroMan::configurarPassageiros(TGrid* Grid, TGridTableView*& View, QObject*& Modulo,
                                               TDmFaturaItemClient& Itens)
{
    if (!Modulo) {
        // The module's class is looked up by name, so this form does not depend on it at compile
        // time. If the class is not registered, the grid simply has no passenger level and no
        // error is raised.
        const QMetaObject* classe = TAppRegistry::Instance().FindClassByName(u"TDmFaturaFornecedorPassageiros"_s);
        if (!classe)
            return;
        Modulo = classe->newInstance(Q_ARG(QObject*, this));
        // Creating an object through the meta-object runs its constructor only, so the second
        // set-up step is called here by hand. If the object could not be created, the casts give
        // null and the method ends below.
        if (auto* dm = qobject_cast<TCustomDM*>(Modulo))
            dm->AfterConstruction();
    }
    auto* dm = qobject_cast<TCustomDM*>(Modulo);
    if (!dm)
        return;
    if (!View) {
        View = Grid->CreateView<TGridTableView>();
        View->setObjectName(Grid->objectName() + u"Passageiros"_s);
        Grid->Levels(0)->Add()->SetGridView(View);
        View->OptionsData.Editing = false;
        View->OptionsData.Inserting = false;
        View->OptionsData.Deleting = false;
        View->OptionsView.GroupByBox = false;
        View->OptionsView.ColumnAutoWidth = true;
        // The sold product links the levels: an item row expands to the passenger rows with the
        // same VENDAS_PRODUTOS_ID. Two items of one sold product therefore show the same
        // passengers.
        View->DataController()->SetMasterKeyFieldNames(u"VENDAS_PRODUTOS_ID"_s);
        View->DataController()->SetDetailKeyFieldNames(u"VENDAS_PRODUTOS_ID"_s);
        View->DataController()->SetDataSet(dm->DataSet());
    }
    recarregarPassageiros(Modulo, Itens);
    // Columns are built from an open dataset, so this waits for the reload above. The count test
    // keeps a later call from adding the same columns again; if the first reload did not open the
    // dataset, a later call still can.
    if (View->ColumnCount() == 0 && dm->DataSet()->Active()) {
        CriarColunas(View);
        RestoreFromIniFile(View);
    }
}

void TFormFinanceiroMan::recarregarPassageiros(QObject* Modulo, TDmFaturaItemClient& Itens)
{
    auto* dm = qobject_cast<TCustomDM*>(Modulo);
    if (!dm || !Itens.cds->Active())
        return;
    TQueryDataSet* ds = dm->DataSet();
    if (!ds)
        return;
    QStringList produtos;
    TQueryDataSet& c = *Itens.cds;
    // The sold products of the items, read without moving the items' cursor.
    TDataSetHelper::ForEach(c, [&] {
        // Builds a list without blanks or repeats, so one query fetches the passengers of the
        // whole grid. Items with products 7, 7, none and 9 give the list 7, 9.
        const QString p = Itens.VENDAS_PRODUTOS_ID->AsString();
        if (!p.isEmpty() && !produtos.contains(p))
            produtos << p;
    });
    ds->Close();
    // The conditions of the previous load must go first, or the new one would be added to them and
    // the result narrowed to products present in both loads.
    ds->ClearConditions();
    // No sold product: a key no passenger has, so the level shows none.
    ds->AddCondition(ds->FindField(u"VENDAS_PRODUTOS_ID"_s), produtos.isEmpty() ? QStringList{u"-"_s} : produtos);
    ds->Open();
}

void TFormFinanceiroMan::RecarregarPassageiros()
{
    if (!FFinanceiro)
        return;
    recarregarPassageiros(FPassageiros, *FFinanceiro->FaturaItem());
    // The search dataset is closed when add-items mode ends, so its passengers are reloaded only
    // while the mode is on.
    if (FPesquisaItensAdicionarFaturaAtiva)
        recarregarPassageiros(FPassageirosPesquisa, *FFinanceiro->FaturaItemPesquisa());
}

// ---- actions and editable columns --------------------------------------------------------------------

void TFormFinanceiroMan::AtualizarAcoesItens()
{
    // The rules below read fields of the entry, such as GERADO_SISTEMA, so the entry's dataset
    // must be open. This method is called after each change of mode or ticks and again just before
    // the context menu shows.
    if (!FFinanceiro || !FFinanceiro->cdsFinanceiro->Active())
        return;
    TDmFinanceiro& f = *FFinanceiro;
    TDmFaturaItemClient& itens = *f.FaturaItem();
    const bool adicionando = FPesquisaItensAdicionarFaturaAtiva;
    const bool faturaCF = f.IsFaturaClienteFornecedor();
    const bool avulsoFornecedor = f.IsAvulsoFornecedor();
    ActionAdicionarItens->setVisible(!adicionando);
    ActionVoltar->setVisible(adicionando);
    ActionPesquisar->setVisible(adicionando);
    ActionRemoverItens->setVisible(!adicionando && (avulsoFornecedor || f.IsFaturaCliente()) &&
                                   !f.GERADO_SISTEMA->AsBoolean());
    ActionConferenciaArquivo->setVisible(!adicionando && f.IsFaturaFornecedorAutomatica());
    ActionFaturarAvulso->setVisible(!adicionando);
    ActionFaturarAvulsoSelecionados->setVisible(!adicionando);
    // Moving needs an automatic invoice that is not a loose supplier one. Recalculating the due
    // date, below, has no such exclusion, so an automatic invoice that is also loose offers the
    // second and not the first.
    const bool mover = !adicionando && f.IsFaturaAutomatica() && !avulsoFornecedor;
    ActionMoverItens->setVisible(mover);
    ActionMoverSelecionados->setVisible(mover);
    ActionRecalcularVencimento->setVisible(!adicionando && f.IsFaturaAutomatica());
    ActionExportar->setVisible(faturaCF);
    ActionSelecionarTodos->setVisible(!adicionando && faturaCF && !f.IsFaturaFornecedorCVC());
    ActionLimparSelecao->setVisible(itens.cds->Active() && itens.TotalItensSelecionados() > 0);
    // Depends on the current item, not only on the invoice: without a sold product there are no
    // fees to change. The open and non-empty tests stand first so the field is read only when
    // there is a row.
    ActionAlterarTaxas->setVisible(itens.cds->Active() && !itens.cds->IsEmpty() &&
                                   !itens.VENDAS_PRODUTOS_ID->AsString().isEmpty() && !adicionando &&
                                   f.IsFaturaFornecedorAutomatica() && !avulsoFornecedor);
}

void TFormFinanceiroMan::AtualizarColunasEditaveis()
{
    if (!FFinanceiro)
        return;
    TDmFinanceiro& f = *FFinanceiro;
    GridViewItens->OptionsData.Editing = true;
    // Every column is locked first and the permitted ones are opened afterwards. A column that was
    // editable for the previous mode cannot stay so by accident, whatever order the calls come in.
    for (int i = 0; i < GridViewItens->ColumnCount(); ++i) {
        TGridColumn* c = GridViewItens->Columns(i);
        c->SetEditing(false);
        c->SetReadOnly(true);
        c->SetShowEditButtons(isebNever);
    }
    std::vector<TGridColumn*> editaveis;
    const auto editavel = [&](const char* campo) {
        if (TGridColumn* c = GridViewItens->GetColumnByFieldName(QString::fromLatin1(campo)))
            editaveis.push_back(c);
    };
    editavel("CONFERIDO");
    // The value can be typed only on automatic invoices that are not loose supplier ones, and the
    // cost centre only where such an invoice is a client's. CONFERIDO is opened regardless, but
    // its column is shown only for the supplier cases chosen in PrepararItens.
    if (f.IsFaturaAutomatica() && !f.IsAvulsoFornecedor()) {
        editavel("VALOR");
        if (f.IsFaturaCliente())
            editavel("CENTRO_CUSTO");
    }
    // In add-items mode the tick column is hidden and the ticks are cleared, so it stays locked as
    // well.
    if (!FPesquisaItensAdicionarFaturaAtiva)
        editavel("SELECIONADO");
    for (TGridColumn* c : editaveis) {
        c->SetEditing(true);
        c->SetReadOnly(false);
        c->SetShowEditButtons(isebAlways);
        c->SetVisibleForCustomization(false);
    }
    GridViewItens->Changed(gcLayout);
}

// ---- ticks and footer --------------------------------------------------------------------------------

void TFormFinanceiroMan::SelecionarTodosItens()
{
    TDmFaturaItemClient& itens = *FFinanceiro->FaturaItem();
    ExecutarComRegistrosSelecionados(
        GridViewItens,
        [&] {
            TDataSetHelper::ForEach(*itens.cds, [&] {
                // Items already ticked are passed over, which spares a needless edit and post for
                // each.
                if (itens.SELECIONADO->AsInteger() == 1)
                    return;
                itens.cds->Edit();
                itens.SELECIONADO->setAsInteger(1);
                itens.cds->Post();
            });
        },
        0);
    // The footer text depends on the ticks, which the grid's own sum of VALOR knows nothing about.
    // Without this the old total could stay on screen.
    GridViewItens->DataController()->Summary().Invalidar();
    AtualizarAcoesItens();
}

void TFormFinanceiroMan::LimparSelecaoItens()
{
    TDmFaturaItemClient& itens = *FFinanceiro->FaturaItem();
    if (!itens.cds->Active())
        return;
    ExecutarComRegistrosSelecionados(GridViewItens, [&] { itens.LimparSelecao(); }, 0);
    GridViewItens->DataController()->Summary().Invalidar();
    AtualizarAcoesItens();
}

void TFormFinanceiroMan::MenuItensAbrindo()
{
    if (!FFinanceiro)
        return;
    TDmFaturaItemClient& itens = *FFinanceiro->FaturaItem();
    if (!itens.cds->Active() || itens.cds->IsEmpty())
        return;
    // An unticked item: the menu acts on it alone.
    if (itens.TotalItensSelecionados() > 0 && !itens.Selecionado()) {
        PreservarRegistroFocado(GridViewItens, [&] { itens.LimparSelecao(); });
        GridViewItens->DataController()->Summary().Invalidar();
    }
    AtualizarAcoesItens();
}

Currency TFormFinanceiroMan::TotalRodapeItens() const
{
    if (!FFinanceiro || !FFinanceiro->FaturaItem()->cds->Active())
        return Currency();
    TDmFaturaItemClient& itens = *FFinanceiro->FaturaItem();
    TGridColumn* tick = GridViewItens->GetColumnByFieldName(u"SELECIONADO"_s);
    // Read through the grid's records, not the dataset's cursor (an edit may be under way).
    TGridDataController* dc = GridViewItens->DataController();
    Currency todos, marcados;
    bool algumMarcado = false;
    for (int i = 0; i < dc->RowCount(); ++i) {
        const TGridRowInfo r = dc->Row(i);
        // Rows without a record of their own, such as group rows, have no value to add and are
        // skipped.
        if (!r.IsData())
            continue;
        const Currency v = dc->Value(r.RecordIndex, itens.VALOR).value<Currency>();
        todos += v;
        if (dc->Value(r.RecordIndex, itens.SELECIONADO).toInt() == 1) {
            algumMarcado = true;
            marcados += v;
        }
    }
    // For values 100, 250 and -30 with only the 250 ticked, the footer shows 250. With no tick, or
    // with the tick column hidden as in add-items mode, it shows 320. A ticked item worth zero
    // still counts as a tick, which is why a flag is used instead of testing the sum.
    return algumMarcado && tick && tick->Visible() ? marcados : todos;
}

void TFormFinanceiroMan::AtualizarValorConferido()
{
    if (!FFinanceiro || !FFinanceiro->FaturaItem()->cds->Active())
        return;
    LabelValorConferido->setText(
        u"Valor Conferido: "_s +
        TFormatoNumero::Moeda().Formatar(FFinanceiro->FaturaItem()->ValorTotalItensConferidos()));
    // Called after the edits, so the footer is refreshed along with the conferred total.
    GridViewItens->DataController()->Summary().Invalidar();
}

void TFormFinanceiroMan::AtualizarLabelsNavegacao()
{
    if (!FFinanceiro || !FFinanceiro->cdsFinanceiro->Active())
        return;
    TDmFinanceiro& f = *FFinanceiro;
    LabelNumeroFatura->setText(f.NUMERO->AsString());
    LabelVencimentoFatura->setText(f.VENCIMENTO->IsNull() ? QString() : f.VENCIMENTO->AsDate().toString(u"dd/MM/yyyy"_s));
    const QString situacao = f.SituacaoFatura();
    LabelSituacaoFatura->setText(f.IsAvulsoFornecedor() ? u"Avulsa - %1"_s.arg(situacao) : situacao);
}

// ---- edits ---------------------------------------------------------------------------------------

bool TFormFinanceiroMan::ConfirmarItensConferidos(TDmFaturaItemClient& Itens)
{
    // Returns true when the caller may go on, either because no conferred item is involved or
    // because the user agreed. It works on the dataset passed in, since both the invoice's items
    // and the search items are checked this way.
    if (!Itens.PossuiItemConferidoSelecionado())
        return true;
    const QString texto = Itens.TotalItensSelecionados() > 1
                              ? u"Um ou mais itens desta seleção estão conferidos. Deseja continuar?"_s
                              : u"Este item está conferido nesta fatura. Deseja continuar?"_s;
    if (TPergunta::Perguntar(texto, u"Sim"_s))
        return true;
    // On refusal the pending edit is dropped, so the typed value does not stay in the row. A
    // dataset that is only browsing has nothing to cancel, as when an item is being added.
    if (Itens.cds->State() == TDataSetState::dsEdit || Itens.cds->State() == TDataSetState::dsInsert)
        Itens.cds->Cancel();
    return false;
}

void TFormFinanceiroMan::valorAlterado()
{
    if (!FFinanceiro)
        return;
    TDmFinanceiro& f = *FFinanceiro;
    // Only automatic invoices whose STATUS_PAGAMENTO is not 1 send the value on. In the other
    // cases the method leaves the edit alone, and it remains in the dataset.
    if (!f.IsFaturaAutomatica() || f.STATUS_PAGAMENTO->AsInteger() == 1)
        return;
    TDmFaturaItemClient& itens = *f.FaturaItem();
    // The conference question reads the item's stored mark, not the edit.
    if (!ConfirmarItensConferidos(itens))
        return;
    // Read before Cancel, which puts the old value back in the field. After the next line the
    // typed figure exists only in this variable.
    const Currency valor = itens.VALOR->AsCurrency();
    itens.cds->Cancel();
    FFechadaRespondida = false;
    {
        // The inner block ends the wait cursor before the labels and the notice are refreshed.
        TCursorEspera espera;
        FControleFatura->AlteracaoItens().AtualizarValor(valor);
    }
    AtualizarValorConferido();
    AtualizarAviso();
}

void TFormFinanceiroMan::conferidoAlterado()
{
    if (!FFinanceiro)
        return;
    TDmFinanceiro& f = *FFinanceiro;
    if (!f.IsFaturaFornecedor() || f.IsFaturaFornecedorCVC())
        return;
    TDmFaturaItemClient& itens = *f.FaturaItem();
    // As with the value, the new mark is taken before Cancel undoes it in the row. From here on
    // the change is made by AtualizarConferido.
    const bool conferido = itens.CONFERIDO->AsBoolean();
    itens.cds->Cancel();
    FFechadaRespondida = false;
    bool aceito = false;
    {
        TCursorEspera espera;
        aceito = FControleFatura->AlteracaoItens().AtualizarConferido(conferido);
    }
    // The call can report that the change was not accepted. If the row was left in edit by then,
    // the edit is dropped so the grid shows the stored mark again.
    if (!aceito && itens.cds->State() != TDataSetState::dsBrowse)
        itens.cds->Cancel();
    AtualizarValorConferido();
}

void TFormFinanceiroMan::centroCustoAlterado()
{
    // The same condition under which AtualizarColunasEditaveis opens the column, so an edit made
    // by other means is not sent on for other kinds of invoice.
    if (!FFinanceiro || !FFinanceiro->IsFaturaClienteAutomatica())
        return;
    TDmFaturaItemClient& itens = *FFinanceiro->FaturaItem();
    const QString centro = itens.CENTRO_CUSTO->AsString();
    itens.cds->Cancel();
    FFechadaRespondida = false;
    {
        TCursorEspera espera;
        FControleFatura->AlteracaoItens().AtualizarCentroCusto(centro);
    }
    AtualizarValorConferido();
    AtualizarAviso();
}

void TFormFinanceiroMan::ItemDuploClique(TDmFaturaItemClient& Itens)
{
    if (!Itens.cds->Active() || Itens.cds->IsEmpty())
        return;
    // This field is looked up by name and may be absent, in which case the item is treated as
    // having no statement. The checks then go in a fixed order: statement, sale, pending balance.
    TField* campoExtrato = Itens.cds->FindField(u"CVC_EXTRATO_ID"_s);
    const QString extrato = campoExtrato ? campoExtrato->AsString() : QString();
    if (!extrato.isEmpty()) {
        if (auto* m = dynamic_cast<IEntityModule*>(ModuleManager().FindModule(QString::fromLatin1(ModuleIDExtratoCVC))))
            m->Editar(extrato);
        // The first key found decides. If its module is not available nothing opens, and the
        // search does not go on to the sale.
        return;
    }
    const QString venda = Itens.VENDA_ID->AsString();
    if (!venda.isEmpty()) {
        if (auto* m = dynamic_cast<IEntityModule*>(ModuleManager().FindModule(QString::fromLatin1(ModuleIDVendas))))
            m->Editar(venda);
        return;
    }
    const QString saldo = Itens.SALDO_PENDENTE_FINANCEIRO_ID->AsString();
    if (!saldo.isEmpty())
        if (TFinanceiroModule* m = TFinanceiroModule::Instancia())
            m->Editar(saldo);
}

// ---- add-items mode -----------------------------------------------------------------------------------

void TFormFinanceiroMan::prepararPesquisa()
{
    // First-use set-up of the search grid, called by EntrarModoAdicionarItens after the search has
    // been opened. That order matters because the passenger level reads the sold products from the
    // open items.
    TDmFinanceiro& f = *FFinanceiro;
    TDmFaturaItemClient& pesquisa = *f.FaturaItemPesquisa();
    TGridBandedTableView* v = GridViewFaturaItemPesquisa;
    v->DataController()->SetDataSet(pesquisa.cds);
    v->DataController()->SetKeyFieldNames(u"FINANCEIRO_ITEM_ID"_s);
    pesquisa.cds->CreateView(u"Padrão"_s,
                             {pesquisa.FINANCEIRO_NUMERO, pesquisa.VENDA_NUMERO, pesquisa.DATA_VENDA, pesquisa.DOCUMENTO,
                              pesquisa.DESCRICAO, pesquisa.FORNECEDOR, pesquisa.FINANCEIRO_VENCIMENTO, pesquisa.VALOR,
                              pesquisa.CONFERIDO},
                             true);
    // Existing bands are reused and missing ones created, so the code below can count on two. The
    // second stays hidden.
    TGridBand* primeira = v->BandCount() > 0 ? v->Bands(0) : v->CreateBand();
    TGridBand* segunda = v->BandCount() > 1 ? v->Bands(1) : v->CreateBand();
    auto* adicionar = v->CreateBandedColumn(primeira->Index());
    adicionar->setObjectName(u"ColunaAdicionar"_s);
    adicionar->SetCaption(u"Adicionar"_s);
    CriarColunasBanda(v, primeira);
    CriarColunasBanda(v, segunda);
    segunda->SetVisible(false);
    // The bands carry no captions of their own: the column headers say it all.
    v->OptionsBands.BandHeaders = false;
    RestoreFromIniFile(v);
    // From here on, settings come after the restored layout on purpose: a stored layout cannot
    // hide the header, unlock a column or move "Adicionar" from the first place.
    v->OptionsView.Header = true;
    for (int i = 0; i < v->ColumnCount(); ++i) {
        v->Columns(i)->SetEditing(false);
        v->Columns(i)->SetReadOnly(true);
    }
    OcultarColunasBanda(primeira, {pesquisa.SELECIONADO});
    if (f.IsFaturaCliente())
        OcultarColunasBanda(primeira, {pesquisa.CONFERIDO});
    auto* imagem = new TEditItemAdicionar(adicionar);
    TConfiguradorImageComboBoxFaturaItemAdicionar::Configurar(imagem);
    adicionar->SetProperties(imagem);
    adicionar->SetIndex(0);
    adicionar->SetVisible(true);
    adicionar->SetWidth(Escalar(64));
    adicionar->SetVisibleForCustomization(false);
    configurarPassageiros(GridFaturaItemPesquisa, GridViewPassageirosPesquisa, FPassageirosPesquisa, pesquisa);
    // "Pesquisar:" finds in the shown texts.
    v->DataController()->Filter().OnFilterRecord = [this](int registro) {
        const QString texto = EditPesquisar->text().trimmed();
        if (texto.isEmpty())
            return true;
        TGridDataController* dc = GridViewFaturaItemPesquisa->DataController();
        for (TGridColumn* c : GridViewFaturaItemPesquisa->VisibleColumns())
            if (dc->DisplayText(registro, c).contains(texto, Qt::CaseInsensitive))
                return true;
        return false;
    };
    FPesquisaItensAdicionarFaturaConfigurada = true;
}

void TFormFinanceiroMan::EntrarModoAdicionarItens()
{
    TDmFinanceiro& f = *FFinanceiro;
    TCursorEspera espera;
    // A handler set from outside replaces the normal search altogether; it must leave the search
    // dataset ready, because the set-up and the passenger reload below work on it.
    if (OnAbrirPesquisaItens)
        OnAbrirPesquisaItens(*f.FaturaItemPesquisa());
    else
        f.FaturaItemPesquisa()->AbrirPesquisa(f.PESSOA_ID->AsString(), f.Tipo(), *f.FaturaItem());
    // The first entry builds the grid, and that set-up already loads the passengers. Later entries
    // keep the grid and only reload them for the new search result.
    if (!FPesquisaItensAdicionarFaturaConfigurada)
        prepararPesquisa();
    else
        recarregarPassageiros(FPassageirosPesquisa, *f.FaturaItemPesquisa());
    if (GridFaturaItemPesquisa->Site())
        GridFaturaItemPesquisa->Site()->ApplyBestFitAll();
    if (TGridColumn* tick = GridViewItens->GetColumnByFieldName(u"SELECIONADO"_s))
        tick->SetVisible(false);
    // The tick column is now hidden, so ticks left on items would keep counting without the user
    // seeing them.
    LimparSelecaoItens();
    // Set before the two refreshes at the end, since both read this flag to decide which actions
    // are visible and which columns can be edited.
    FPesquisaItensAdicionarFaturaAtiva = true;
    GroupAdicionarItens->show();
    GroupFaturaAtual->setFlat(false);
    AtualizarAcoesItens();
    AtualizarColunasEditaveis();
}

void TFormFinanceiroMan::SairModoAdicionarItens()
{
    if (!FFinanceiro)
        return;
    FFinanceiro->FaturaItemPesquisa()->cds->Close();
    FPesquisaItensAdicionarFaturaAtiva = false;
    {
        // Clearing the box would emit textChanged and refresh the filter through PesquisarItens.
        // The signal is blocked, and the filter is refreshed once, explicitly, just below.
        QSignalBlocker bloqueio(EditPesquisar);
        EditPesquisar->clear();
    }
    GridViewFaturaItemPesquisa->DataController()->Filter().Changed();
    if (TGridColumn* tick = GridViewItens->GetColumnByFieldName(u"SELECIONADO"_s))
        tick->SetVisible(FFinanceiro->IsFaturaClienteFornecedor());
    GroupAdicionarItens->hide();
    GroupFaturaAtual->setFlat(true);
    AtualizarAcoesItens();
    AtualizarColunasEditaveis();
}

void TFormFinanceiroMan::PesquisarItens(const QString& Texto)
{
    // The filter reads the edit box itself, so the text is not needed here. Before the grid is set
    // up there is no filter to refresh and the call returns.
    Q_UNUSED(Texto);
    if (!FPesquisaItensAdicionarFaturaConfigurada)
        return;
    GridViewFaturaItemPesquisa->DataController()->Filter().Changed();
}

void TFormFinanceiroMan::AdicionarItemAFatura()
{
    TDmFinanceiro& f = *FFinanceiro;
    TDmFaturaItemClient& pesquisa = *f.FaturaItemPesquisa();
    // The click is handled with a delay, so the mode may have ended or the list may have emptied
    // by the time this runs.
    if (!FPesquisaItensAdicionarFaturaAtiva || !pesquisa.cds->Active() || pesquisa.cds->IsEmpty())
        return;
    // The chosen row (the grid's focus) is the dataset's current one.
    TGridDataController* dc = GridViewFaturaItemPesquisa->DataController();
    if (dc->FocusedRecordIndex() >= 0)
        pesquisa.cds->LocateRecordByPk(dc->Value(dc->FocusedRecordIndex(), pesquisa.FINANCEIRO_ITEM_ID).toString());
    // The key is kept because saving, the questions and the call below may move or close the
    // dataset. The row is found again by it afterwards.
    const QString item = pesquisa.FINANCEIRO_ITEM_ID->AsString();
    PreservarEstadoGrid(
        GridViewFaturaItemPesquisa,
        [&] {
            // Local changes must be saved before the item is added, because the reload at the end
            // discards what is pending. If saving does not succeed, nothing is added.
            if (!salvarAntesDaAPI())
                return;
            if (!ConfirmarItensConferidos(pesquisa))
                return;
            {
                TCursorEspera espera;
                FControleFatura->AlteracaoItens().Adicionar(f.FINANCEIRO_ID->AsString(), item);
            }
            // A refused settlement question left the mode.
            if (!FPesquisaItensAdicionarFaturaAtiva)
                return;
            if (pesquisa.cds->Active() && pesquisa.cds->LocateRecordByPk(item))
            {
                // The item now belongs to this invoice, so it leaves the list and cannot be picked
                // twice. Merging the change log makes the removal part of the local data instead
                // of a pending deletion.
                pesquisa.cds->Delete();
                pesquisa.cds->MergeChangeLog();
            }
            // Pending changes of the invoice's items are dropped before the entry is fetched
            // again, so the grid ends up with the server's version.
            f.FaturaItem()->cds->CancelUpdates();
            atualizarFaturaDoServidor();
        },
        u"FINANCEIRO_ITEM_ID"_s);
}

// ---- fees, export -------------------------------------------------------------------------------------

void TFormFinanceiroMan::AlterarTaxasCCComissoes()
{
    TDmFinanceiro& f = *FFinanceiro;
    TDmFaturaItemClient& itens = *f.FaturaItem();
    // The list is taken before anything is saved. Two or more items bring up the message, none
    // ends the method silently, and exactly one goes on.
    const QList<TIDValor> selecionados = itens.Selecionados();
    if (selecionados.size() >= 2) {
        TMensagem::Alerta(u"Não é possível alterar taxas CC e comissões com mais de um item selecionado."_s);
        return;
    }
    if (selecionados.isEmpty())
        return;
    f.Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoAlterarTaxasCC), itens.EMPRESA_ID->AsString());
    if (!salvarAntesDaAPI())
        return;
    // Saving may have moved the cursor. The chosen item is located again by its ID, so the sale
    // and product passed to the dialog are those of that item.
    if (!itens.cds->LocateRecordByPk(selecionados.first().ID))
        return;
    // The dialog comes from the registry and may not be present; that is reported as a validation
    // error instead of being ignored.
    auto dialogo = TAppRegistry::Instance().TryGet<IAlterarTaxasCCComissoes>();
    if (!dialogo)
        throw EValidationError(u"A alteração de taxas CC e comissões não está disponível nesta versão."_s);
    if (!dialogo->Alterar(itens.VENDA_ID->AsString(), itens.VENDAS_PRODUTOS_ID->AsString(), this))
        return;
    // Runs only if the dialog reported a change. The entry is read again with the grid's state
    // kept, and only then is it checked for having no items left, since the check needs the fresh
    // data.
    PreservarEstadoGrid(GridViewItens, [&] { atualizarFaturaDoServidor(); }, u"FINANCEIRO_ITEM_ID"_s);
    verificarFaturaSemItens();
}

void TFormFinanceiroMan::aplicarEstiloEdicao(bool Edicao)
{
    const TGridStyle& estilo =
        Edicao ? TDmRepositorioDx::Instance().cxStyleEdicaoGrid : TDmRepositorioDx::Instance().cxStyleDefault;
    // Columns absent from the current view are skipped. The tick column is not in the list and
    // keeps its editing style during an export.
    for (const char* campo : {"CONFERIDO", "VALOR", "CENTRO_CUSTO"})
        if (TGridColumn* c = GridViewItens->GetColumnByFieldName(QString::fromLatin1(campo)))
            c->Style() = estilo;
}

void TFormFinanceiroMan::ExportarItens(int Tipo)
{
    TDmFinanceiro& f = *FFinanceiro;
    f.Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoExportar), QString());
    const bool excel = Tipo == teExcel;
    bool exportou = false;
    PreservarEstadoGrid(
        GridViewItens,
        [&] {
            // Keeps the grid from redrawing while styles change. It must be paired with the
            // EndUpdate in restaurar, which is why that runs on both the normal path and the
            // exception path.
            GridViewItens->BeginUpdate();
            if (excel) {
                // Both steps serve the Excel export only: the flag stops the focused row from
                // getting its special style, and the editable columns lose their editing style, so
                // the screen's highlighting does not end up in the sheet.
                FExportando = true;
                aplicarEstiloEdicao(false);
            }
            const auto restaurar = [&] {
                if (excel) {
                    aplicarEstiloEdicao(true);
                    FExportando = false;
                }
                GridViewItens->EndUpdate();
                GridViewItens->Changed(gcFocus);
            };
            try {
                // Details to expand: the stored choice, or the question.
                bool expandir = false;
                TGridTableView* foco = GridItens->FocusedView();
                // Details count when the focused view is a master level or shows a record subset,
                // as a detail view does. Otherwise the question is skipped and nothing is
                // expanded.
                const bool comDetalhes = foco && ((foco->Level() && foco->Level()->IsMaster()) ||
                                                  foco->DataController()->RecordSubset().has_value());
                if (comDetalhes) {
                    TParamManager& p = GetParamManager();
                    if (p.GetParamValue(TParametrosCadastro::ParamNaoPerguntarExportarDetalhes()).toBool()) {
                        expandir = p.GetParamValue(TParametrosCadastro::ParamExportarDetalhes()).toBool();
                    } else {
                        TInfoPergunta info;
                        info.Texto = u"Deseja expandir todos os detalhes na exportação?"_s;
                        info.BotaoSim = u"Expandir Todos"_s;
                        info.BotaoNao = u"Não Expandir"_s;
                        info.ParamNaoPerguntarNovamente = TParametrosCadastro::ParamNaoPerguntarExportarDetalhes();
                        expandir = TPergunta::Perguntar(info);
                        // Stored after every answer. If the user also ticked not to be asked
                        // again, the next export takes the branch above and reuses this choice.
                        p.SetParamValue(TParametrosCadastro::ParamExportarDetalhes(), expandir);
                    }
                }
                if (OnAntesExportarItens)
                    OnAntesExportarItens();
                exportou = ExportarGrid(GridItens, Tipo, expandir);
            } catch (...) {
                // The grid is put back before the exception goes on to the caller, so a failed
                // export does not leave it frozen or without its editing colours.
                restaurar();
                throw;
            }
            restaurar();
        },
        u"FINANCEIRO_ITEM_ID"_s);
    // Only an export that was carried out is counted; one that returned false or threw is not.
    if (exportou)
        analytics().TrackEvent(u"Consulta Exportada"_s, windowTitle(), 1, NomeFormatoExportacao(Tipo));
}
