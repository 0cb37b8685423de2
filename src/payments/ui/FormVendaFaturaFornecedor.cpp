/*
 * Lets the user choose what a supplier invoice covers and recalculates the products in the grid to
 * match. The choice travels from a radio button to opcaoAlterada(), which updates the module's
 * items, then the editing state of the movement column, then the totals. FuncaoEditarItens() wraps
 * the form as a function for the caller and sets the starting product, supplier, option and
 * caption before the form opens. The first show applies those starting values, so they have to be
 * in place by then.
 */
#include "payments/ui/FormVendaFaturaFornecedor.h"

#include "data/Analytics.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/ConfiguradorLabelLink.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/Grid.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/BaseVendaDataClient.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

TFormVendaFaturaFornecedor::TFormVendaFaturaFornecedor(QWidget* parent) : TFormVendaPagamentoFornecedor(parent)
{
    setObjectName(u"FormVendaFaturaFornecedor"_s);
    setWindowTitle(u"Gerar Fatura"_s);
    QWidget* area = dxLayoutControlDetalhes();
    auto* grupo = new QGroupBox(u"Valor a gerar:"_s, area);
    grupo->setObjectName(u"GrupoValorGerar"_s);
    auto* radios = new QHBoxLayout(grupo);
    FRadioSaldo = new QRadioButton(u"Saldo"_s, grupo);
    FRadioSaldo->setObjectName(u"RadioSaldo"_s);
    FRadioSaldoReceitas = new QRadioButton(u"Saldo + Receitas"_s, grupo);
    FRadioSaldoReceitas->setObjectName(u"RadioSaldoReceitas"_s);
    FRadioSinal = new QRadioButton(u"Sinal"_s, grupo);
    FRadioSinal->setObjectName(u"RadioSinal"_s);
    for (QRadioButton* r : {FRadioSaldo, FRadioSaldoReceitas, FRadioSinal})
        radios->addWidget(r);
    radios->addStretch(1);
    LayoutDetalhes()->insertRow(1, grupo);
    const std::pair<QRadioButton*, TOpcaoGerar> opcoes[] = {{FRadioSaldo, TOpcaoGerar::ogSaldo},
                                                            {FRadioSaldoReceitas, TOpcaoGerar::ogSaldoReceitas},
                                                            {FRadioSinal, TOpcaoGerar::ogSinal}};
    // Moving from one radio to another emits toggled twice, once for the button that goes off and
    // once for the one that goes on. From Saldo to Sinal, only the signal of Sinal passes the test
    // below, so the items are recalculated once. The option is copied into the lambda because the
    // array is local to the constructor.
    for (const auto& [radio, opcao] : opcoes)
        connect(radio, &QRadioButton::toggled, this, [this, o = opcao](bool marcado) {
            if (marcado)
                ExecutarTratandoExcecao(this, [this, o] { opcaoAlterada(o); });
        });
    LayoutCampos()->setRowVisible(EditVencimento(), false);
    LayoutCampos()->setRowVisible(FramePagante(), false);

    FLabelAjuda = new QLabel(this);
    FLabelAjuda->setObjectName(u"LabelAjuda"_s);
    TConfiguradorLabelLink::ConfigurarAjuda(FLabelAjuda, u"venda-desktop-gerar-pagamento-avulso.html"_s,
                                            u"Como gerar pagamento avulso?"_s);
    LayoutGroupFooter()->insertWidget(0, FLabelAjuda);

    // While a down payment is typed, the rows it covers are red.
    auto estiloBase = GridViewProdutos()->Styles.OnGetContentStyle;
    // Replaces the grid's style handler but keeps the earlier one inside the lambda. The earlier
    // one runs first, so its red and grey stay in force unless the down payment rule below
    // overrides them.
    GridViewProdutos()->Styles.OnGetContentStyle = [this, estiloBase](TGridTableView* v, const TGridRowInfo& r,
                                                                      TGridColumn* c, const TGridStyle*& s) {
        if (estiloBase)
            estiloBase(v, r, c, s);
        // Rows that hold no data have no record to read, and the module must be set before its
        // field is used.
        if (!r.IsData() || !FPagamento || !FRadioSinal->isChecked())
            return;
        if (v->DataController()->Value(r.RecordIndex, FPagamento->cdsSaldoGerar).toBool())
            s = &TDmRepositorioDx::Instance().cxStyleVermelho;
    };
}

TFormVendaFaturaFornecedor::~TFormVendaFaturaFornecedor()
{
    // The callback captures this form, so the module must drop it before the form is gone. The
    // base destructor runs afterwards and releases the callbacks it installed itself.
    if (TDmVendaPagamentoFornecedor* f = fornecedor())
        f->OnMovimentoChange = nullptr;
}

TDmVendaPagamentoFornecedor* TFormVendaFaturaFornecedor::fornecedor() const
{
    // Null before the module is set or when it is of another class, which is why the callers test
    // it.
    return qobject_cast<TDmVendaPagamentoFornecedor*>(FPagamento);
}

TFuncEditarItens TFormVendaFaturaFornecedor::FuncaoEditarItens(const QString& Caption)
{
    // Runs on each call of the returned function, long after FuncaoEditarItens() has ended, so the
    // caption is captured by value. The form is new each time and is destroyed on return, while
    // the module is only borrowed from the caller.
    return [Caption](TDmVendaPagamentoFornecedor& Pagamento, const QString& ProdutoID, TOpcaoGerar Opcao) {
        const std::unique_ptr<TFormVendaFaturaFornecedor> form(Criar<TFormVendaFaturaFornecedor>());
        // A given product decides the supplier through the module's current product. Without one,
        // the person of the current supplier item is taken, provided that dataset exists and is
        // open; otherwise the supplier field keeps its initial value.
        if (!ProdutoID.isEmpty())
            form->FFornecedorIDSelecionar = Pagamento.RepresentanteOuFornecedorIDProdutoAtual();
        else if (TDmFinanceiroItemClient* itens = Pagamento.Venda()->ItensFornecedor(); itens && itens->cds->Active())
            form->FFornecedorIDSelecionar = itens->PESSOA_ID->AsString();
        form->FProdutoIDSelecionar = ProdutoID;
        form->FTipo = Opcao;
        if (!Caption.isEmpty())
            form->setWindowTitle(Caption);
        // Must come after the assignments above, because showEvent() reads the product and the
        // option when the form appears.
        return form->NovoRegistro(static_cast<TCustomDM*>(&Pagamento), false, false);
    };
}

TGridColumn* TFormVendaFaturaFornecedor::ColunaMovimento() const
{
    TDmVendaPagamentoFornecedor* f = fornecedor();
    return f ? GridViewProdutos()->GetColumnByFieldName(f->cdsSaldoMovimento->FieldName()) : nullptr;
}

TOpcaoGerar TFormVendaFaturaFornecedor::OpcaoSelecionada() const
{
    // Saldo is the fallback, so the answer is also ogSaldo while no radio is checked, as between
    // construction and the first show.
    if (FRadioSinal->isChecked())
        return TOpcaoGerar::ogSinal;
    return FRadioSaldoReceitas->isChecked() ? TOpcaoGerar::ogSaldoReceitas : TOpcaoGerar::ogSaldo;
}

QString TFormVendaFaturaFornecedor::TextoOpcao(TOpcaoGerar Opcao)
{
    switch (Opcao) {
    case TOpcaoGerar::ogSaldoReceitas: return u"Saldo + Receitas"_s;
    case TOpcaoGerar::ogSinal: return u"Sinal"_s;
    case TOpcaoGerar::ogSaldo: break;
    }
    return u"Saldo"_s;
}

void TFormVendaFaturaFornecedor::ConfigurarGrid()
{
    // The base goes first because the lookups below find only columns that already exist.
    TFormVendaPagamentoFornecedor::ConfigurarGrid();
    TGridTableView* v = GridViewProdutos();
    v->BeginUpdate();
    if (TGridColumn* total = v->GetColumnByFieldName(FPagamento->cdsSaldoValorTotal->FieldName()))
        total->SetHeaderHint(HintValorTotal);
    // The formula of the total is long: it stays up while the mouse is on it.
    v->OptionsBehavior.HintHidePause = 0;
    if (TGridColumn* movimento = ColunaMovimento()) {
        // The grid can be configured again on a later show; a column that already has its combo
        // box keeps it instead of getting a second one.
        if (!qobject_cast<TEditItemImageComboBox*>(movimento->Properties())) {
            auto* itens = new TEditItemImageComboBox(movimento);
            itens->AddItem(u"Pagar"_s, u"Pagar"_s);
            itens->AddItem(u"Receber"_s, u"Receber"_s);
            itens->SetImmediatePost(true);
            movimento->SetProperties(itens);
        }
        movimento->SetVisible(true);
        movimento->SetHideable(false);
        // Widens a narrow column but leaves a wide one alone: at a scale of 1, a width of 60
        // becomes 90 and 120 stays 120.
        movimento->SetWidth(std::max(movimento->Width(), Escalar(90)));
    }
    v->EndUpdate();
    aplicarEdicaoMovimento();
}

void TFormVendaFaturaFornecedor::aplicarEdicaoMovimento()
{
    TGridColumn* movimento = ColunaMovimento();
    if (!movimento)
        return;
    const bool sinal = FRadioSinal->isChecked();
    // With a down payment the movement cannot be chosen by hand: the column turns read-only and
    // loses its button and its edit colour. In the other two options it can be edited while Novo()
    // is true.
    movimento->SetReadOnly(sinal || !Novo());
    movimento->SetShowEditButtons(sinal ? isebNever : isebAlways);
    movimento->Style() = sinal ? TGridStyle() : TDmRepositorioDx::Instance().cxStyleEdicaoGrid;
    GridProdutos()->update();
}

void TFormVendaFaturaFornecedor::showEvent(QShowEvent* event)
{
    TFormVendaPagamentoFornecedor::showEvent(event);
    // The starting option and product are applied on the first show alone; doing it again would
    // overwrite what the user has since chosen.
    if (event->spontaneous() || !FPagamento || FMostrado)
        return;
    // Set before the work below, so a failure there is not repeated on the next show.
    FMostrado = true;
    // The base shows the payer on every show.
    LayoutCampos()->setRowVisible(FramePagante(), false);
    ExecutarTratandoExcecao(this, [this] {
        TDmVendaPagamentoFornecedor* f = fornecedor();
        if (FPagamento->Editando())
            setWindowTitle(u"Faturar"_s);
        // A change of movement alters the sums, so the totals are refreshed after the focus
        // returns to that column.
        if (f)
            f->OnMovimentoChange = [this] {
                if (TGridColumn* movimento = ColunaMovimento())
                    GridViewProdutos()->SetFocusedColumn(movimento);
                AtualizarTotais();
            };
        QRadioButton* radio = FTipo == TOpcaoGerar::ogSinal            ? FRadioSinal
                              : FTipo == TOpcaoGerar::ogSaldoReceitas ? FRadioSaldoReceitas
                                                                      : FRadioSaldo;
        // setChecked() on a radio that is already checked emits no signal, so the option is then
        // applied directly. Otherwise checking it reaches opcaoAlterada() through the toggled
        // handler, and either way it runs once.
        if (radio->isChecked())
            opcaoAlterada(FTipo);
        else
            radio->setChecked(true);
        // Marks the requested product after the option has updated the items, then moves the
        // dataset to its row. The totals below are taken again because the mark came after the
        // option's own refresh.
        if (!FProdutoIDSelecionar.isEmpty()) {
            FPagamento->MarcarGerarProdutos({FProdutoIDSelecionar});
            FPagamento->cdsSaldo->Locate(FPagamento->cdsSaldoProdutoID->FieldName(), FProdutoIDSelecionar);
        }
        AtualizarTotais();
    });
}

void TFormVendaFaturaFornecedor::DoAfterShow()
{
    TFormVendaPagamentoFornecedor::DoAfterShow();
    // Comes after the base's step, so the focus ends on the paid value in the grid wherever the
    // base left it.
    GridProdutos()->setFocus();
    if (TGridColumn* valor = GridViewProdutos()->GetColumnByFieldName(FPagamento->cdsSaldoValorPago->FieldName()))
        GridViewProdutos()->SetFocusedColumn(valor);
}

void TFormVendaFaturaFornecedor::opcaoAlterada(TOpcaoGerar Opcao)
{
    // The order matters: the totals are read from the module, so its items must be updated first.
    if (TDmVendaPagamentoFornecedor* f = fornecedor())
        f->AtualizarItensGerar(Opcao);
    aplicarEdicaoMovimento();
    AtualizarTotais();
}

void TFormVendaFaturaFornecedor::RegistrarEvento()
{
    // Records the usage event with the text of the chosen option, the same wording as on the radio
    // button.
    GetAnalytics().TrackEvent(EventoUso, TextoOpcao(OpcaoSelecionada()));
}
