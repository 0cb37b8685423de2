/*
 * Builds the cancellation dialog, fills it on its first showing, and passes the result to the
 * sale. The first showing creates a TDmVendaCancelamento for the sale's current line and binds its
 * rows to the passenger grid. From then on the handlers write control changes into that module,
 * and its two callbacks bring row and date changes back to the controls. FAtualizando and
 * FAtualizarSaldoExcluido keep these two directions from feeding each other. ValidarEntradas
 * settles and checks the rows; AoConfirmar sends the module's data and the ticked options. The
 * sale is held by reference, so it must outlive the dialog.
 */
#include "sales/ui/FormCancelarProduto.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "forms/FormatoNumero.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/EditItemData.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/cxGridTableViewEditEnterESCForwarder.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/VendaCancelamento.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Handlers do nothing of their own while the dialog itself writes a control or a row.
struct TAtualizando
{
    // A count and not a flag, because the guards nest: dataAlterada raises it to 1, a date
    // callback during that call raises it to 2, and leaving the callback brings it back to 1, so
    // the outer writer is still protected.
    explicit TAtualizando(int& c) : contador(c) { ++contador; }
    ~TAtualizando() { --contador; }
    int& contador;
};

// The repository style may carry no text colour; plain red then stands in, so the fine stays red
// either way.
QColor corVermelha()
{
    const auto& cor = TDmRepositorioDx::Instance().cxStyleVermelho.TextColor();
    return cor ? *cor : QColor(Qt::red);
}

} // namespace

// Creates the controls without reading the sale; the line's values arrive in doShow. The signals
// are connected last, so the initial settings made here trigger no handler.
TFormCancelarProduto::TFormCancelarProduto(TDmBaseVendaClient& Venda, std::function<bool()> OnValidarVendaAberta,
                                           QWidget* Owner)
    : TFormBaseDialog(Owner), FVenda(Venda), FOnValidarVendaAberta(std::move(OnValidarVendaAberta))
{
    setObjectName(u"FormCancelarProduto"_s);
    setWindowTitle(u"Cancelamento"_s);
    QWidget* area = TabDetalhes();
    QFormLayout* detalhes = LayoutDetalhes();

    FLabelSelecione = new QLabel(u"Selecione os passageiros que serão cancelados."_s, area);
    FLabelSelecione->setObjectName(u"LayoutItemlabelSelecione"_s);
    detalhes->addRow(FLabelSelecione);
    FCheckBoxCancelarTodos = new QCheckBox(u"Cancelar todos os passageiros"_s, area);
    FCheckBoxCancelarTodos->setObjectName(u"CheckBoxCancelarTodosPassageiros"_s);
    detalhes->addRow(FCheckBoxCancelarTodos);
    FEditDataCancelamento = new TDateEditNulo(area);
    FEditDataCancelamento->setObjectName(u"EditDataCancelamento"_s);
    FEditDataCancelamento->setMaximumWidth(Escalar(110));
    detalhes->addRow(u"Data de cancelamento:"_s, FEditDataCancelamento);

    FGroupPassageiros = new QGroupBox(u"Passageiros:"_s, area);
    FGroupPassageiros->setObjectName(u"LayoutGroupPassageiros"_s);
    auto* passageiros = new QVBoxLayout(FGroupPassageiros);
    FGridPax = new TGrid(FGroupPassageiros);
    FGridPax->setObjectName(u"GridPax"_s);
    passageiros->addWidget(FGridPax);
    FGridView = FGridPax->CreateView<TGridTableView>();
    FGridView->setObjectName(u"GridView"_s);
    FGridPax->CreateLevel()->SetGridView(FGridView);
    detalhes->addRow(FGroupPassageiros);

    // The supplier's box and fine share one untitled group, so atualizarSaldoFornecedor can hide
    // both at once, whatever the state of each.
    FGroupFornecedor = new QGroupBox(area);
    FGroupFornecedor->setObjectName(u"LayoutGroupExcluirSaldoFornecedor"_s);
    FGroupFornecedor->setFlat(true);
    auto* fornecedor = new QFormLayout(FGroupFornecedor);
    fornecedor->setContentsMargins(0, 0, 0, 0);
    FCheckBoxExcluirSaldoFornecedor = new QCheckBox(FGroupFornecedor);
    FCheckBoxExcluirSaldoFornecedor->setObjectName(u"CheckBoxExcluirSaldoFornecedor"_s);
    fornecedor->addRow(FCheckBoxExcluirSaldoFornecedor);
    FLabelMulta = new QLabel(u"Multa Fornecedor:"_s, FGroupFornecedor);
    FLabelMulta->setObjectName(u"LabelMultaFornecedor"_s);
    FEditMultaFornecedor = new TCurrencyEdit(FGroupFornecedor);
    FEditMultaFornecedor->setObjectName(u"EditMultaFornecedor"_s);
    FEditMultaFornecedor->setFormato(TFormatoNumero::Moeda());
    FEditMultaFornecedor->setNullable(false);
    FEditMultaFornecedor->setMaximumWidth(Escalar(130));
    FLabelMulta->setBuddy(FEditMultaFornecedor);
    fornecedor->addRow(FLabelMulta, FEditMultaFornecedor);
    detalhes->addRow(FGroupFornecedor);

    FCheckBoxExcluirSaldoCliente = new QCheckBox(u"Excluir saldo pendente a receber do cliente"_s, area);
    FCheckBoxExcluirSaldoCliente->setObjectName(u"CheckBoxExcluirSaldoCliente"_s);
    detalhes->addRow(FCheckBoxExcluirSaldoCliente);
    FCheckBoxCalcularComissao = new QCheckBox(u"Manter este produto no cálculo da meta dos planos de comissão"_s, area);
    FCheckBoxCalcularComissao->setObjectName(u"CheckBoxCalcularComissao"_s);
    detalhes->addRow(FCheckBoxCalcularComissao);

    connect(FCheckBoxCancelarTodos, &QCheckBox::toggled, this, [this](bool v) { cancelarTodosAlterado(v); });
    connect(FEditDataCancelamento, &TDateEditNulo::dataAlterada, this, [this] { dataAlterada(); });
    connect(FEditMultaFornecedor, &TCurrencyEdit::valueChanged, this, [this] { multaAlterada(); });
    connect(FCheckBoxExcluirSaldoFornecedor, &QCheckBox::toggled, this,
            [this](bool v) { excluirSaldoFornecedorAlterado(v); });
    connect(FCheckBoxExcluirSaldoCliente, &QCheckBox::toggled, this, [this](bool v) { excluirSaldoClienteAlterado(v); });

    // A fixed dialog: its size follows what it shows.
    LayoutGeral()->setSizeConstraint(QLayout::SetFixedSize);
}

TFormCancelarProduto::~TFormCancelarProduto()
{
    // The grid lets go of the rows before their module goes with the dialog's children.
    delete FEnterEsc;
    FGridView->DataController()->SetDataSet(nullptr);
    // Both callbacks capture this dialog. The module is destroyed later, with the child objects,
    // when the dialog's own members are already gone, so a late call must find nothing to run. The
    // module is null if the dialog was never shown.
    if (FCancelamento) {
        FCancelamento->OnCanceladoAtualizado = nullptr;
        FCancelamento->OnDataAtualizada = nullptr;
    }
}

bool TFormCancelarProduto::Executar(TDmBaseVendaClient& Venda, std::function<bool()> OnValidarVendaAberta,
                                    QWidget* Owner)
{
    const std::unique_ptr<TFormCancelarProduto> dialogo(
        TFormBaseCore::Criar<TFormCancelarProduto>(Venda, std::move(OnValidarVendaAberta), Owner));
    return dialogo->exec() == QDialog::Accepted;
}

bool TFormCancelarProduto::DataCancelamentoVisivel() const { return !FEditDataCancelamento->isHidden(); }
bool TFormCancelarProduto::MultaFornecedorVisivel() const
{
    // A child of a hidden group does not itself report isHidden(), so the group has to be asked as
    // well.
    return !FGroupFornecedor->isHidden() && !FEditMultaFornecedor->isHidden();
}

void TFormCancelarProduto::showEvent(QShowEvent* event)
{
    // Show events can come again, for instance after the window is minimised. A second doShow
    // would create another module and another set of columns and reload the controls over the
    // user's choices. The flag is set first so that a nested show event does not start it again
    // either.
    if (!FExibido) {
        FExibido = true;
        doShow();
    }
    TFormBaseDialog::showEvent(event);
}

// The order matters: the module must exist before carregar, whose changes run handlers that write
// to it. The customer's box comes last because cancelarTodosAlterado leaves it alone while
// carregar holds the counter. The title drops the separator when the document is blank: product
// "Hotel" with document " 12 " gives "Cancelamento: Hotel - 12".
void TFormCancelarProduto::doShow()
{
    TQueryDataSet& p = *FVenda.cdsVendasProdutos;
    const QString documento = p.FieldByName(u"DOCUMENTO"_s).AsString().trimmed();
    setWindowTitle(u"Cancelamento: "_s + p.FieldByName(u"PRODUTO"_s).AsString() +
                   (documento.isEmpty() ? QString() : u" - "_s + documento));
    ConfigurarCancelamento();
    atualizarSaldoFornecedor();
    FCheckBoxExcluirSaldoFornecedor->setText(FVenda.FaturaFornecedorAutomaticaHabilitada()
                                                 ? u"Excluir os itens da fatura fornecedor em aberto"_s
                                                 : u"Excluir os itens a faturar em aberto para o fornecedor"_s);
    // Labels draw their text with WindowText and entry fields with Text, so one palette with both
    // roles serves the two controls.
    QPalette vermelho = FLabelMulta->palette();
    vermelho.setColor(QPalette::WindowText, corVermelha());
    vermelho.setColor(QPalette::Text, corVermelha());
    FLabelMulta->setPalette(vermelho);
    FEditMultaFornecedor->setPalette(vermelho);
    carregar();
    atualizarSaldoCliente();
}

void TFormCancelarProduto::ConfigurarCancelamento()
{
    FCancelamento = new TDmVendaCancelamento(this, FVenda);
    // The rows are prepared before the callbacks are attached, so this first load does not reach
    // the controls.
    FCancelamento->Novo(FVenda.VP_VENDAS_PRODUTOS_ID->AsString());
    FCancelamento->OnDataAtualizada = [this](const QVariant& data) {
        const TAtualizando atualizando(FAtualizando);
        FEditDataCancelamento->setData(data.isValid() && !data.isNull() ? data.toDate() : QDate());
    };
    // A row changed in the grid may complete or break the full selection, so the box for all
    // passengers follows it. The counter makes the resulting toggle skip the open-sale check and
    // the writing of all rows, which would otherwise overwrite the row choice just made. Changes
    // started by the dialog itself are ignored here.
    FCancelamento->OnCanceladoAtualizado = [this](bool) {
        if (FAtualizando > 0)
            return;
        const TAtualizando atualizando(FAtualizando);
        FCheckBoxCancelarTodos->setChecked(FCancelamento->TodosCancelados());
        atualizarSaldoCliente();
    };
    configurarGrid();
}

void TFormCancelarProduto::configurarGrid()
{
    TGridTableView& v = *FGridView;
    v.OptionsView.GroupByBox = false;
    v.OptionsView.Footer = true;
    v.OptionsData.Inserting = false;
    v.OptionsData.Deleting = false;
    v.OptionsCustomize.ColumnGrouping = false;
    v.OptionsCustomize.ColumnFiltering = false;
    v.DataController()->SetDataSet(FCancelamento->cds);
    v.DataController()->SetKeyFieldNames(u"passageiro_id"_s);
    CriarColunas(&v);
    // Every column is locked first, then the cancelled mark and the date are opened below, so a
    // column added to the rows later stays read-only by default.
    for (int i = 0; i < v.ColumnCount(); ++i)
        v.Columns(i)->SetEditing(false);
    if (TGridColumn* c = v.GetColumnByFieldName(u"cancelado"_s)) {
        auto* caixa = new TEditItemCheckBox(true, false, c);
        caixa->SetImmediatePost(true);
        caixa->SetNullable(false);
        c->SetProperties(caixa);
        c->SetEditing(true);
    }
    if (TGridColumn* c = v.GetColumnByFieldName(u"data"_s)) {
        auto* data = new TEditItemData(c);
        data->SetImmediatePost(true);
        c->SetProperties(data);
        c->SetMinWidth(65);
        c->SetEditing(true);
    }
    if (TGridColumn* c = v.GetColumnByFieldName(u"valor"_s))
        v.DataController()->Summary().AddFooterSummaryItem(c, skSum, u"R$ ,0.00;(R$ ,0.00)"_s);
    FEnterEsc = new TcxGridTableViewEditEnterESCForwarder(this, &v);
    // The best fit must come before the widths are summed. Columns totalling 500 give a minimum of
    // 528 at a scale of one; beyond 720 the minimum stops growing.
    FGridPax->Site()->ApplyBestFitAll();
    // Every column in sight: the dialog does not resize.
    int largura = 0;
    for (int i = 0; i < v.ColumnCount(); ++i)
        if (v.Columns(i)->Visible())
            largura += v.Columns(i)->Width();
    FGridPax->setMinimumWidth(std::min(largura + Escalar(28), Escalar(720)));
    // Tall enough for the rows, up to eight of them, with the header and the footer's total.
    const int linhas = std::clamp(FCancelamento->cds->RecordCount(), 1, 8);
    // The two extra lines are the header and the footer. At a scale of one, 3 rows give 22 * 5 +
    // 14 = 124, 20 rows count as 8 and give 234, and an empty set still gets the height of one
    // row, 80.
    FGridPax->setFixedHeight(Escalar(22) * (linhas + 2) + Escalar(14));
}

void TFormCancelarProduto::carregar()
{
    const TAtualizando atualizando(FAtualizando);
    TQueryDataSet& p = *FVenda.cdsVendasProdutos;
    if (FVenda.ProdutoSemPassageiro()) {
        // A product without passengers can only be cancelled whole, so the hidden box stays ticked
        // and the visibility rules that depend on it work unchanged. The counter is held, so this
        // tick does not mark the row.
        FCheckBoxCancelarTodos->setChecked(true);
        FCheckBoxCancelarTodos->hide();
        // The one row of the product, without the group's frame.
        FGroupPassageiros->setTitle(QString());
        FGroupPassageiros->setFlat(true);
        FGroupPassageiros->setStyleSheet(u"QGroupBox#LayoutGroupPassageiros { border: none; margin: 0px; padding: 0px; }"_s);
        FGroupPassageiros->layout()->setContentsMargins(0, 0, 0, 0);
        FLabelSelecione->hide();
    } else {
        FCheckBoxCancelarTodos->setChecked(FVenda.IsProdutoCancelado());
    }
    TField& data = p.FieldByName(u"DATA_CANCELAMENTO"_s);
    FEditDataCancelamento->setData(data.IsNull() ? QDate() : data.AsDate());
    // This must follow the box for all passengers, whose toggle sets the commission box to the
    // opposite. For a cancelled line stored with CALCULAR_COMISSAO true, the toggle clears the box
    // and this line ticks it again.
    FCheckBoxCalcularComissao->setChecked(p.FieldByName(u"CALCULAR_COMISSAO"_s).AsBoolean());
    FCheckBoxExcluirSaldoFornecedor->setChecked(p.FieldByName(u"EXCLUIR_SALDO_FORNECEDOR"_s).AsBoolean());
    // multaAlterada does not look at the counter, so a stored fine loaded here also reaches the
    // module.
    FEditMultaFornecedor->setValue(p.FieldByName(u"MULTA_FORNECEDOR"_s).AsCurrency());
    AtualizarVisibilidadeItensCancelarProduto();
}

void TFormCancelarProduto::AtualizarVisibilidadeItensCancelarProduto()
{
    const bool todos = FCheckBoxCancelarTodos->isChecked();
    // The single date belongs to a full cancellation with passengers; otherwise the date is
    // entered in the grid's own column. Hiding the layout row takes the label along.
    LayoutDetalhes()->setRowVisible(FEditDataCancelamento, todos && !FVenda.ProdutoSemPassageiro());
    FCheckBoxCalcularComissao->setVisible(todos);
    FCheckBoxExcluirSaldoFornecedor->setVisible(algumItemFornecedorAberto());
    atualizarSaldoFornecedor();
}

bool TFormCancelarProduto::algumItemFornecedorAberto()
{
    TDmFinanceiroItemFornecedor& fo = *FVenda.ItensFornecedor();
    if (!fo.cds->Active())
        return false;
    bool aberto = false;
    // The walk stops at the first open item; going on would let a later closed item overwrite the
    // answer. An empty set leaves it false.
    TDataSetHelper::ForEachSemFiltro(*fo.cds, [&](bool& parar) {
        aberto = fo.LancamentoAberto();
        parar = aberto;
    });
    return aberto;
}

void TFormCancelarProduto::atualizarSaldoFornecedor()
{
    const bool propria = FVenda.IsProdutoAtualOperacaoPropria();
    // Supplier balances are offered when the whole product is cancelled and it is not an own
    // operation. Within the group, the fine also needs the supplier's box ticked.
    FGroupFornecedor->setVisible(FCheckBoxCancelarTodos->isChecked() && !propria);
    static_cast<QFormLayout*>(FGroupFornecedor->layout())
        ->setRowVisible(FEditMultaFornecedor, FCheckBoxExcluirSaldoFornecedor->isChecked() && !propria);
}

void TFormCancelarProduto::atualizarSaldoCliente()
{
    // The box goes away when the customer owes nothing and nothing was dropped before. With a
    // balance of 0 but 150 already dropped it remains available, ticked, so that the choice can be
    // undone; with 200 owed and nothing dropped it appears unticked once a passenger is cancelled.
    if (FVenda.SaldoProdutoAtualCliente() <= Currency() && FCancelamento->SaldoExcluido().isZero()) {
        FCheckBoxExcluirSaldoCliente->hide();
        return;
    }
    FCheckBoxExcluirSaldoCliente->setVisible(FCancelamento->ExisteCancelado());
    // The box shows what will be dropped; showing it is no choice of the user's.
    FAtualizarSaldoExcluido = false;
    FCheckBoxExcluirSaldoCliente->setChecked(FCancelamento->SaldoExcluido() > Currency());
    FAtualizarSaldoExcluido = true;
}

bool TFormCancelarProduto::validarVendaAberta()
{
    // A pending customer balance is enough to allow the change. The callback is left for the other
    // case because it may ask the user to reopen the sale; without a callback the sale's own state
    // decides.
    if (FVenda.SaldoProdutoAtualCliente() > Currency())
        return true;
    return FOnValidarVendaAberta ? FOnValidarVendaAberta() : FVenda.Aberta();
}

void TFormCancelarProduto::cancelarTodosAlterado(bool Marcado)
{
    // Bringing the product back on a sale that stays closed is not allowed: the box goes back.
    if (FAtualizando == 0 && !Marcado && !validarVendaAberta()) {
        // Putting the tick back runs this handler again with Marcado true; the counter keeps that
        // nested run from writing the rows.
        const TAtualizando atualizando(FAtualizando);
        FCheckBoxCancelarTodos->setChecked(true);
        return;
    }
    AtualizarVisibilidadeItensCancelarProduto();
    // A full cancellation takes the product out of the commission goal unless the user ticks the
    // box again; a partial one keeps it in, with the box hidden but ticked.
    FCheckBoxCalcularComissao->setChecked(!Marcado);
    if (!Marcado)
        FCheckBoxExcluirSaldoFornecedor->setChecked(false);
    if (FAtualizando == 0) {
        // The row callback stays quiet while all rows are written, so the customer's box is
        // refreshed once, after the last of them.
        const TAtualizando atualizando(FAtualizando);
        FCancelamento->AtualizarCanceladoTodos(Marcado);
        atualizarSaldoCliente();
    }
}

void TFormCancelarProduto::dataAlterada()
{
    if (FAtualizando > 0 || !FCancelamento)
        return;
    const TAtualizando atualizando(FAtualizando);
    const QDate data = FEditDataCancelamento->data();
    // An empty or invalid date is passed on as a null value, which clears the date instead of
    // keeping the previous one.
    FCancelamento->AtualizarData(data.isValid() ? QVariant(data) : QVariant());
}

void TFormCancelarProduto::multaAlterada()
{
    if (FCancelamento)
        FCancelamento->setMulta(FEditMultaFornecedor->value().abs());
}

void TFormCancelarProduto::excluirSaldoFornecedorAlterado(bool Marcado)
{
    if (!Marcado)
        FEditMultaFornecedor->setValue(Currency());
    atualizarSaldoFornecedor();
}

void TFormCancelarProduto::excluirSaldoClienteAlterado(bool Marcado)
{
    if (!FAtualizarSaldoExcluido)
        return;
    if (Marcado) {
        // The amount dropped is the line's whole customer balance at the moment of the tick, never
        // a part of it.
        FCancelamento->setSaldoExcluido(FVenda.SaldoProdutoAtualCliente());
        return;
    }
    if (validarVendaAberta()) {
        FCancelamento->setSaldoExcluido(Currency());
        return;
    }
    // The untick was refused, so the tick returns with the flag off; otherwise this handler would
    // run again and replace the amount already held.
    FAtualizarSaldoExcluido = false;
    FCheckBoxExcluirSaldoCliente->setChecked(true);
    FAtualizarSaldoExcluido = true;
}

void TFormCancelarProduto::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    // A cell still being edited belongs to a row not yet posted. Settling it first lets Validar
    // judge what the user sees.
    FCancelamento->cds->CheckBrowseMode();
    FCancelamento->Validar();
}

void TFormCancelarProduto::AoConfirmar()
{
    // Dates, fine and dropped balance were already stored in the module by the handlers, so just
    // the three ticks are gathered, one bit each. They are read even when a box is hidden, which
    // is how a partial cancellation carries the commission option.
    TOpcoesCancelarProduto opcoes;
    if (FCheckBoxCalcularComissao->isChecked())
        opcoes.Bits |= int(TOpcaoCancelarProduto::ocCalcularComissao);
    if (FCheckBoxExcluirSaldoFornecedor->isChecked())
        opcoes.Bits |= int(TOpcaoCancelarProduto::ocExcluirSaldoFornecedor);
    if (FCheckBoxExcluirSaldoCliente->isChecked())
        opcoes.Bits |= int(TOpcaoCancelarProduto::ocExcluirSaldoCliente);
    FVenda.ProcessarCancelamento(FCancelamento->Dados(), opcoes);
}
