/*
 * Runs a grid search over the payment items of sales and turns its filter controls into conditions
 * on the data module's dataset. The constructor builds the controls, then the helpers that fill
 * them, and binds the dataset last, before the grid columns are looked up for their summaries. The
 * product and package combos correct each other through a pair of handlers that must settle
 * without looping. During a search AdicionarCondicoes adds its conditions in a deliberate order,
 * because the product filter reuses the text of the conditions already added.
 */
#include "commissions/ui/FormVendasPorFormaPagamento.h"

#include "commissions/ui/FiltrosRelatoriosVendas.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ui/ConfiguradorLookupComboBoxFormaPagamento.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/IEntityModule.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/ConfiguradorComboBox.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ui/ConfiguradorCheckComboSituacaoProduto.h"
#include "sales/ui/ConfiguradorCheckComboSituacaoVenda.h"
#include "sales/ui/ConfiguradorComboBoxPacote.h"
#include "shell/ModuleManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using FiltrosRelatoriosVendas::ComboMarcavel;
using FiltrosRelatoriosVendas::Valor;

} // namespace

TFormVendasPorFormaPagamento::TFormVendasPorFormaPagamento(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setObjectName(u"FormVendasPorFormaPagamento"_s);
    setWindowTitle(u"Vendas Por Forma de Pagamento"_s);
    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    ComboData = new QComboBox;
    ComboData->setObjectName(u"ComboData"_s);
    // The order is a contract with CampoData, which picks the date field by index: "Embarque" is
    // index 3 and gives DATA_INICIO. Moving or inserting an item here means changing that switch
    // too.
    ComboData->addItems({u"Venda"_s, u"Vencimento"_s, u"Liquidacao"_s, u"Embarque"_s});
    CheckBoxSomenteLiquidados = new QCheckBox(u"Somente Liquidados"_s);
    CheckBoxSomenteLiquidados->setObjectName(u"CheckBoxSomenteLiquidados"_s);
    ComboFormaPagamento = new TDisplayEmptyLookupComboBox;
    ComboFormaPagamento->setObjectName(u"ComboFormaPagamento"_s);
    ComboFormaPagamento->setMinimumWidth(190);
    ComboSituacaoVenda = ComboMarcavel("ComboSituacaoVenda", 150);
    ComboEmpresa = ComboMarcavel("ComboEmpresa", 160);
    ComboProduto = FiltrosRelatoriosVendas::ComboTodos("ComboProduto", 180);
    ComboPacote = new QComboBox;
    ComboPacote->setObjectName(u"ComboPacote"_s);
    ComboPacote->setMinimumWidth(180);
    ComboSituacaoProduto = ComboMarcavel("ComboSituacaoProduto", 130);

    std::vector<TLayoutFluxo*> linhas;
    QWidget* filtros = FiltrosRelatoriosVendas::Linhas(dxLayoutGroupFiltros, "GrupoFiltrosVendasPorFormaPagamento", linhas, 2);
    TLayoutFluxo* linha = linhas[0];
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linha->addWidget(ItemFiltro("LayoutItemData", u"Data:"_s, ComboData));
    linha->addWidget(ItemFiltro("LayoutItemSomenteLiquidados", u"Somente Liquidados:"_s, CheckBoxSomenteLiquidados));
    linha->addWidget(ItemFiltro("LayoutItemFormaPagamento", u"Forma de Pagamento:"_s, ComboFormaPagamento));
    linha->addWidget(ItemFiltro("LayoutItemSituacaoVenda", u"Situação Venda:"_s, ComboSituacaoVenda));
    LayoutItemEmpresa = ItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, ComboEmpresa);
    linha->addWidget(LayoutItemEmpresa);
    linha = linhas[1];
    linha->addWidget(ItemFiltro("LayoutItemProduto", u"Produto:"_s, ComboProduto));
    LayoutItemPacote = ItemFiltro("LayoutItemPacote", u"Pacote:"_s, ComboPacote);
    linha->addWidget(LayoutItemPacote);
    linha->addWidget(ItemFiltro("LayoutItemSituacaoProduto", u"Situação Produto:"_s, ComboSituacaoProduto));
    FiltrosEmDuasLinhas(filtros, true);

    TConfiguradorLookupComboBoxFormaPagamento::ConfigurarFormasPagamentoVenda(ComboFormaPagamento);
    FSituacaoVenda = TCheckComboHelper::Criar<TConfiguradorCheckComboSituacaoVenda>(ComboSituacaoVenda);
    FSituacaoProduto = TCheckComboHelper::Criar<TConfiguradorCheckComboSituacaoProduto>(ComboSituacaoProduto);
    TDmProduto* produtos = GetLookup().Obter<TDmProduto>();
    // The product data module comes from the shared lookups and may already be open, so its
    // lookups are opened only when the product dataset is not active.
    if (!produtos->cdsProduto->Active())
        produtos->OpenLookups();
    TConfiguradorLookupComboBox::Executar(ComboProduto, produtos->cdsProduto, ocComboListaFixa);
    // The "all" item requested here is expected at index 0, and PacoteEscolhido counts on it:
    // anything above 0 is a real package.
    new TConfiguradorComboBoxPacote(ComboPacote, ocIncluirItemTodos | ocOrdenar);
    ComboPacote->setCurrentIndex(0);
    // Both handlers are connected after the combos are filled and the first index is set, so the
    // setup above does not trigger them. They also need LayoutItemPacote, which exists by now.
    connect(ComboPacote, &QComboBox::currentIndexChanged, this, [this] { Executar([this] { PacoteAlterado(); }); });
    connect(ComboProduto, &TLookupComboBox::valueChanged, this, [this] { Executar([this] { ProdutoAlterado(); }); });

    QFont negrito;
    negrito.setBold(true);
    // Only the font is given; the other two style values are left unset.
    FEstiloAberta = TGridStyle(std::nullopt, std::nullopt, negrito);
    FDm = TCustomDM::Criar<TDmVendasPorFormaPagamento>(this);
    SetDataSet(FDm->cds);
    GridView->DataController()->SetKeyFieldNames(u"FINANCEIRO_ITEM_ID"_s);
    GridView->OptionsView.Footer = true;
    TGridSummary& sumario = GridView->DataController()->Summary();
    if (TGridColumn* valor = GridView->GetColumnByFieldName(u"VALOR"_s)) {
        // The part after the semicolon formats negative sums, with the minus sign in front of the
        // currency symbol.
        sumario.AddFooterSummaryItem(valor, skSum, u"R$ ,0.00;-R$ ,0.00"_s);
        // The row key is the payment item, so this counts items and not distinct sales: a sale
        // paid in three instalments adds 3 to its group.
        if (TGridColumn* numero = GridView->GetColumnByFieldName(u"VENDA_NUMERO"_s))
            sumario.AddDefaultGroupSummaryItem(numero, skCount, u"0"_s);
        sumario.AddDefaultGroupSummaryItem(valor, skSum, u"R$ ,0.00;-R$ ,0.00"_s);
    }
}

// Index 0 is the "all" item and -1 is an empty selection, so neither counts as a choice.
bool TFormVendasPorFormaPagamento::PacoteEscolhido() const { return ComboPacote->currentIndex() > 0; }

// Choosing a package forces the product to the package product. The comparison skips the
// assignment when the product already matches, and going back to "all" leaves the product as it
// is.
void TFormVendasPorFormaPagamento::PacoteAlterado()
{
    if (PacoteEscolhido() && Valor(ComboProduto) != QLatin1String(TDmVendasPorFormaPagamento::ProdutoPacote))
        ComboProduto->setValue(QString::fromLatin1(TDmVendasPorFormaPagamento::ProdutoPacote));
}

// Runs on each product change and from PreencherFiltroPadrao. Any other product hides the package
// combo and resets it to index 0, so a hidden package cannot keep filtering. That reset leads back
// to PacoteAlterado, which does nothing at index 0, and so the exchange ends there.
void TFormVendasPorFormaPagamento::ProdutoAlterado()
{
    const QString produto = Valor(ComboProduto);
    const bool visivel = produto.isEmpty() || produto == QLatin1String(TDmVendasPorFormaPagamento::ProdutoPacote);
    LayoutItemPacote->setVisible(visivel);
    if (!visivel && ComboPacote->currentIndex() != 0)
        ComboPacote->setCurrentIndex(0);
}

void TFormVendasPorFormaPagamento::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    // The old helper goes before a new one is created for the same combo, so two never serve
    // ComboEmpresa at once. On the first call the pointer is null and the delete has no effect.
    delete FComboEmpresaHelper;
    FComboEmpresaHelper = TComboEmpresaHelper::Criar(
        ComboEmpresa, QString::fromLatin1(TDmVendasPorFormaPagamento::ModuleIDVendasPorFormaPagamento));
    ComboData->setCurrentIndex(0);
    ComboPacote->setCurrentIndex(0);
    FSituacaoVenda->PreencherFiltroPadrao();
    FSituacaoProduto->PreencherFiltroPadrao();
    // Called directly because the steps above may leave the product value unchanged, in which case
    // no signal would update the package's visibility.
    ProdutoAlterado();
}

void TFormVendasPorFormaPagamento::DoAfterShow()
{
    TFormBaseConsultaGrid::DoAfterShow();
    // With one company or none there is nothing to choose, so the filter is hidden; a missing
    // helper hides it as well. The company condition is still added to the search.
    LayoutItemEmpresa->setVisible(FComboEmpresaHelper && FComboEmpresaHelper->QuantidadeEmpresasDisponiveis() > 1);
}

// Company, sale state, product status and the settled-only box do not count as filters here; one
// end of the period is meant to be enough when the other is blank.
bool TFormVendasPorFormaPagamento::PossuiFiltro()
{
    return !Periodo->Vazio() || !PesquisaVazia() || PacoteEscolhido() || !Valor(ComboFormaPagamento).isEmpty() ||
           !Valor(ComboProduto).isEmpty();
}

TField* TFormVendasPorFormaPagamento::CampoData() const
{
    // An index outside 0 to 3, including the -1 of an empty selection, raises the validation error
    // with ComboData attached.
    switch (ComboData->currentIndex()) {
    case 0: return FDm->DATA_VENDA;
    case 1: return FDm->VENCIMENTO;
    case 2: return FDm->LIQUIDACAO;
    case 3: return FDm->DATA_INICIO;
    default: throw EValidationError(u"Opção de data inválida."_s, ComboData);
    }
}

void TFormVendasPorFormaPagamento::AdicionarCondicoes()
{
    TFormBaseConsultaGrid::AdicionarCondicoes();
    TDmVendasPorFormaPagamento& d = *FDm;
    TQueryDataSet& ds = *d.cds;
    // Taken after the base class has added its conditions and before this form adds any, so that
    // the base part can be cut off again further down.
    const QString pesquisa = ds.Where();
    ds.setLimit(LimiteItens);
    Periodo->Validar(true);
    TField* data = CampoData();
    // Each end of the period is optional: with only a start date the search is open towards the
    // future, and the reverse holds for an end date.
    if (!Periodo->InicioVazio())
        ds.AddCondition(data, qcMajorOrEqual, Periodo->DataInicio());
    if (!Periodo->FimVazio())
        ds.AddCondition(data, qcLessOrEqual, Periodo->DataFim());
    // Covers a search that runs before PreencherFiltroPadrao has created the helper.
    if (!FComboEmpresaHelper)
        FComboEmpresaHelper = TComboEmpresaHelper::Criar(
            ComboEmpresa, QString::fromLatin1(TDmVendasPorFormaPagamento::ModuleIDVendasPorFormaPagamento));
    ds.AddCondition(d.EMPRESA_ID, FComboEmpresaHelper->Selecionadas(TValidarSelecionadas::vsValidar));
    if (CheckBoxSomenteLiquidados->isChecked())
        ds.AddCondition(d.LIQUIDACAO, qcIsNotNull);
    FSituacaoVenda->AdicionarCondicoes(ds, d.SITUACAO->FieldName());
    if (const QString produto = Valor(ComboProduto); !produto.isEmpty()) {
        // The other items of the entries settled for this product meet the same filters.
        QString extra = ds.Where();
        // Keeps only what this form has added so far: if the base text has 40 characters and the
        // whole clause 100, the last 60 remain. Period, company, settlement and sale state are in
        // it; product status, access and payment form are added later and are not. A new filter
        // must be placed with that in mind.
        if (!pesquisa.isEmpty() && extra.startsWith(pesquisa))
            extra = extra.mid(pesquisa.size());
        d.AdicionarCondicaoProduto(produto, extra);
        // The package is matched by its displayed text, not by an id, so the item text is part of
        // the filter.
        if (PacoteEscolhido())
            d.AdicionarCondicaoPacote(ComboPacote->currentText());
    }
    // The selection is read with validation even when everything is ticked; only the condition
    // itself is then left out.
    const QStringList situacoes = FSituacaoProduto->Selecionadas(TValidarSelecionadas::vsValidar);
    if (!FSituacaoProduto->TodosSelecionado())
        d.AdicionarCondicaoSituacaoProduto(situacoes.join(u','));
    // Added on every search, whatever the user has chosen in the filters.
    d.AdicionarCondicoesPermissaoDeAcesso();
    // Passed on even when no payment form is chosen, so the data module receives an empty string
    // in that case.
    d.AdicionarCondicaoFormaPagamento(Valor(ComboFormaPagamento));
}

void TFormVendasPorFormaPagamento::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                                 TGridColumn* AItem, const TGridStyle*& AStyle)
{
    // FDm stays null until the constructor creates the data module, and group rows have no record
    // to read, so both are tested before the value. AStyle receives the address of a member, which
    // lives as long as the form; the base class runs afterwards and can still replace it.
    if (FDm && ARecord.IsData() &&
        Sender->DataController()->Value(ARecord.RecordIndex, FDm->SITUACAO).toString() == u"A"_s)
        AStyle = &FEstiloAberta;
    TFormBaseConsultaGrid::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
}

void TFormVendasPorFormaPagamento::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    // Rows are payment items, so several of them can open the same sale.
    FiltrosRelatoriosVendas::AbrirVenda(DataSet(), FDm->VENDA_ID);
}
