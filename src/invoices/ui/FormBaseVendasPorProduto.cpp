/*
 * Builds the search screen for sold product lines, with filters above a grid of the rows. Setup
 * has two stages: the constructor makes only the filters, and Inicializar later creates the data
 * module, attaches its dataset and configures the grid. On a search, AdicionarCondicoes turns the
 * filled filters into query conditions on that dataset, and the style handlers read the resulting
 * rows through the grid's controller. Subclasses swap the data module through CriarDataModule and
 * add their conditions after calling the base.
 */
#include "invoices/ui/FormBaseVendasPorProduto.h"

#include "data/AutorizacaoIntf.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/IEntityModule.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "invoices/VendasPorProdutoDataClient.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/VendaCamposReceitaDesconto.h"
#include "sales/ui/ConfiguradorLookupComboBoxVendedor.h"
#include "shell/ModuleManager.h"

#include <QComboBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString PermissaoOutrosVendedoresProdutos =
    QString::fromLatin1(TDmBaseVendaClient::PermissaoConsultarVendasOutrosVendedores);

TDisplayEmptyLookupComboBox* vppCombo(const char* nome, int largura)
{
    auto* combo = new TDisplayEmptyLookupComboBox;
    combo->setObjectName(QString::fromLatin1(nome));
    combo->setMinimumWidth(largura);
    return combo;
}

// Null and blank text both mean that nothing was chosen, so a value of spaces adds no condition
// and does not count as a filter.
bool vppEscolhido(const QVariant& v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); }

} // namespace

// FVendasPorProduto stays null here. A virtual call from this constructor would reach this class's
// CriarDataModule instead of a subclass's override, so creating the module is left to Inicializar.
TFormBaseVendasPorProduto::TFormBaseVendasPorProduto(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setObjectName(u"FormBaseVendasPorProduto"_s);
    setWindowTitle(u"Vendas Por Produto"_s);

    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    ComboDataDe = new QComboBox;
    ComboDataDe->setObjectName(u"ComboDataDe"_s);
    // CampoData picks the date field by position in this list, so a new or moved entry must be
    // matched there.
    ComboDataDe->addItems({u"Emissão"_s, u"Embarque"_s, u"Retorno"_s, u"Cancelamento"_s});
    ComboProduto = vppCombo("ComboProduto", 200);
    ComboFornecedorRepresentante = vppCombo("ComboFornecedorRepresentante", 200);
    ComboVendedores = vppCombo("ComboVendedores", 180);
    ComboEmpresa = new TCheckComboBox;
    ComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    ComboEmpresa->setMinimumWidth(160);

    LinhaFiltros = new QWidget(dxLayoutGroupFiltros);
    LinhaFiltros->setObjectName(u"GrupoFiltrosVendasPorProduto"_s);
    auto* linhas = new QVBoxLayout(LinhaFiltros);
    linhas->setContentsMargins(0, 0, 0, 0);
    linhas->setSpacing(4);
    auto* linha = new TLayoutFluxo;
    linhas->addLayout(linha);
    linha->addWidget(ItemFiltro("LayoutItemDataDe", u"Data de:"_s, ComboDataDe));
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    LayoutItemEmpresa = ItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, ComboEmpresa);
    linha->addWidget(LayoutItemEmpresa);
    linha = new TLayoutFluxo;
    linhas->addLayout(linha);
    linha->addWidget(ItemFiltro("LayoutItemProduto", u"Produto:"_s, ComboProduto));
    linha->addWidget(ItemFiltro("LayoutItemFornecedor", u"Fornecedor/ Representante:"_s, ComboFornecedorRepresentante));
    linha->addWidget(ItemFiltro("LayoutItemVendedor", u"Vendedor:"_s, ComboVendedores));
    FiltrosEmDuasLinhas(LinhaFiltros, true);

    FConfiguradorVendedor = new TConfiguradorLookupComboBoxVendedor(ComboVendedores);
    TDmProduto* produtos = GetLookup().Obter<TDmProduto>();
    // The product module comes from the shared lookups and may already be open; its lists are
    // loaded only when they are not. This has to come before the two combos below are tied to its
    // datasets.
    if (!produtos->cdsProduto->Active())
        produtos->OpenLookups();
    TConfiguradorLookupComboBox::Executar(ComboProduto, produtos->cdsProduto, ocComboListaFixa);
    TConfiguradorLookupComboBox::Executar(ComboFornecedorRepresentante, produtos->cdsFornecedorRepresentanteLookup,
                                          ocComboListaFixa);
    QFont negrito;
    negrito.setBold(true);
    // A member and not a local, because the style handler hands out its address and the grid uses
    // it after the handler has returned.
    FEstiloAberta = TGridStyle(std::nullopt, std::nullopt, negrito);
}

TFormBaseVendasPorProduto::~TFormBaseVendasPorProduto()
{
    // The combo owns it, but its copy of the salespeople must go before the list's data.
    delete FConfiguradorVendedor;
    FConfiguradorVendedor = nullptr;
}

TDmVendasPorProduto* TFormBaseVendasPorProduto::CriarDataModule() { return TCustomDM::Criar<TDmVendasPorProduto>(this); }

// Called by the constructor of the most derived form, once its module class is known.
void TFormBaseVendasPorProduto::Inicializar()
{
    // A second call would create another module and configure the grid again, so it does nothing.
    if (FVendasPorProduto)
        return;
    FVendasPorProduto = CriarDataModule();
    // The dataset goes to the grid first, because configurarGrade looks the columns up by field
    // name.
    SetDataSet(FVendasPorProduto->cdsVendasProdutos);
    configurarGrade();
}

void TFormBaseVendasPorProduto::configurarGrade()
{
    GridView->DataController()->SetKeyFieldNames(u"VENDAS_PRODUTOS_ID"_s);
    GridView->OptionsSelection.MultiSelect = true;
    // The formulas stay in view while the user reads them.
    GridView->OptionsBehavior.HintHidePause = 0;
    GridView->OptionsView.Footer = true;
    const std::pair<const char*, QString> dicas[] = {
        {"RECEITAS", TVendaCamposReceitaDesconto::HintReceitas()},
        {"PERCENTUAL_RECEITAS", TDmVendasPorProduto::HintPercentualReceitas()},
        {"FATURAMENTO", TDmVendasPorProduto::HintFaturamento()},
        {"VALOR_TOTAL", TDmVendasPorProduto::HintValorTotal()},
        {"GERADOR_NF_SALDO", TDmVendasPorProduto::HintSaldo()},
        {"TOTAL_TAXAS", TDmVendasPorProduto::HintTotalTaxas()},
    };
    // A field without a column in the view is skipped, so a subclass's module may show fewer
    // columns.
    for (const auto& [campo, dica] : dicas)
        if (TGridColumn* c = GridView->GetColumnByFieldName(QString::fromLatin1(campo)))
            c->SetHeaderHint(dica);
    TGridColumn* produtos = GridView->GetColumnByFieldName(u"TOTAL_PRODUTOS"_s);
    TGridColumn* produto = GridView->GetColumnByFieldName(u"PRODUTO"_s);
    TGridSummary& sumario = GridView->DataController()->Summary();
    const QString formatoValor = u"R$ ,0.00;-R$ ,0.00"_s;
    // The total is added only while the footer has no items, so items already there are neither
    // doubled nor mixed with it. A subclass that wants this total as well must add its own items
    // after Inicializar.
    if (produtos && sumario.FooterSummaryItemCount() == 0)
        sumario.AddFooterSummaryItem(produtos, skSum, formatoValor);
    // The group items follow the same rule, and need both columns: the product column carries the
    // count and the value column the sum.
    if (produtos && produto && sumario.DefaultGroupSummaryItemCount() == 0) {
        sumario.AddDefaultGroupSummaryItem(produto, skCount, u"0 Produto(s)"_s);
        sumario.AddDefaultGroupSummaryItem(produtos, skSum, formatoValor);
    }
}

bool TFormBaseVendasPorProduto::consultaOutrosVendedores()
{
    return Autorizacao()->HasPermission(PermissaoOutrosVendedoresProdutos, QString());
}

QString TFormBaseVendasPorProduto::usuarioAtual() const { return TConfiguradorLookupComboBoxVendedor::UsuarioAtual(); }

QString TFormBaseVendasPorProduto::VendedorEscolhido() const
{
    return FConfiguradorVendedor ? FConfiguradorVendedor->VendedorEscolhido() : QString();
}

TField* TFormBaseVendasPorProduto::CampoData() const
{
    TDmVendasPorProduto& v = *FVendasPorProduto;
    // No selection (index -1) falls to the sale date together with "Emissão". The module is
    // dereferenced above without a test, so Inicializar must have run.
    switch (ComboDataDe->currentIndex()) {
    case 1: return v.DATA_INICIO;
    case 2: return v.DATA_FIM;
    case 3: return v.DATA_CANCELAMENTO;
    default: return v.DATA_VENDA;
    }
}

void TFormBaseVendasPorProduto::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    ComboDataDe->setCurrentIndex(0);
    // The helper is created on the first fill and kept; later fills only put its default choice
    // back.
    if (!FComboEmpresaHelper)
        FComboEmpresaHelper =
            TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmVendasPorProduto::ModuleIDVendasPorProduto));
    else
        FComboEmpresaHelper->PreencherFiltroPadrao();
    // The permission is asked again on each fill, so the salesperson combo follows the rights in
    // force at that moment.
    FConfiguradorVendedor->PreencherFiltroPadrao(consultaOutrosVendedores());
}

void TFormBaseVendasPorProduto::DoAfterShow()
{
    TFormBaseConsultaGrid::DoAfterShow();
    // With one company there is nothing to choose, so the filter is hidden. It is hidden as well
    // while the helper does not exist yet, which is why the base, with its own preparation, runs
    // first.
    LayoutItemEmpresa->setVisible(FComboEmpresaHelper && FComboEmpresaHelper->QuantidadeEmpresasDisponiveis() > 1);
}

// The company choice and the kind of date do not count: on their own they leave the search without
// a filter.
bool TFormBaseVendasPorProduto::PossuiFiltro() { return !Periodo->Vazio() || PossuiFiltroAlemDoPeriodo(); }

bool TFormBaseVendasPorProduto::PossuiFiltroAlemDoPeriodo() const
{
    return vppEscolhido(ComboProduto->Value()) || vppEscolhido(ComboVendedores->Value()) ||
           vppEscolhido(ComboFornecedorRepresentante->Value());
}

void TFormBaseVendasPorProduto::AdicionarCondicoes()
{
    TFormBaseConsultaGrid::AdicionarCondicoes();
    TDmVendasPorProduto& v = *FVendasPorProduto;
    TQueryDataSet& ds = *v.cdsVendasProdutos;
    ds.setLimit(LimiteProdutos);
    // The period is checked before its dates are used, so an exception here leaves the date
    // conditions unadded.
    Periodo->Validar(true);
    TField* data = CampoData();
    // Each end stands alone. A period with only a start of 1 March gives one condition, DATA_VENDA
    // >= 1 March for "Emissão", and has no upper limit.
    if (!Periodo->InicioVazio())
        ds.AddCondition(data, qcMajorOrEqual, Periodo->DataInicio());
    if (!Periodo->FimVazio())
        ds.AddCondition(data, qcLessOrEqual, Periodo->DataFim());
    if (const QVariant produto = ComboProduto->Value(); vppEscolhido(produto))
        ds.AddCondition(v.PRODUTO_ID, qcEqual, produto.toString());
    // Called even when no salesperson is chosen: the first argument is then empty, and the module
    // decides from the permission whether the current user, passed as intermediary, limits the
    // rows.
    v.AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(VendedorEscolhido(), usuarioAtual());
    // A search may run before the default filter was ever filled, so the helper is created here
    // too.
    if (!FComboEmpresaHelper)
        FComboEmpresaHelper =
            TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmVendasPorProduto::ModuleIDVendasPorProduto));
    FComboEmpresaHelper->Validar();
    // With all companies ticked no condition is needed. Otherwise the chosen ids are taken without
    // another check, since Validar has just run.
    if (!FComboEmpresaHelper->TodosSelecionado())
        ds.AddCondition(v.EMPRESA_ID, FComboEmpresaHelper->Selecionadas(TValidarSelecionadas::vsNaoValidar));
    if (const QVariant pessoa = ComboFornecedorRepresentante->Value(); vppEscolhido(pessoa)) {
        // The person may be on either side of the sale, so person 7 gives (FORNECEDOR_ID = 7 OR
        // REPRESENTANTE_ID = 7). The group keeps the OR away from the other filters, and the
        // operator goes back to AND afterwards because subclasses add further conditions after
        // this method.
        ds.StartGroupConditions();
        ds.DefaultOperator = qoOR;
        ds.AddCondition(v.FORNECEDOR_ID, qcEqual, pessoa.toString());
        ds.AddCondition(v.REPRESENTANTE_ID, qcEqual, pessoa.toString());
        ds.EndGroupConditions();
        ds.DefaultOperator = qoAND;
    }
}

bool TFormBaseVendasPorProduto::RegistroCancelado(const TGridRowInfo& ARecord)
{
    if (!FVendasPorProduto || !ARecord.IsData())
        return false;
    const TGridDataController* dc = GridView->DataController();
    // The values are read by record index and not from the fields, which only show the current
    // row, while the grid asks about whichever row it draws. Either test is enough. Group rows
    // hold no record and were answered above.
    return dc->Value(ARecord.RecordIndex, FVendasPorProduto->STATUS).toInt() == 1 ||
           dc->Value(ARecord.RecordIndex, FVendasPorProduto->SITUACAO).toString() == u"C"_s;
}

void TFormBaseVendasPorProduto::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                               TGridColumn* AItem, const TGridStyle*& AStyle)
{
    // The bold style is set before the base is called, so the base can still replace it with its
    // own choice for the row.
    if (FVendasPorProduto && ARecord.IsData() &&
        Sender->DataController()->Value(ARecord.RecordIndex, FVendasPorProduto->SITUACAO).toString() == u"A"_s)
        AStyle = &FEstiloAberta;
    TFormBaseConsultaGrid::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
}

void TFormBaseVendasPorProduto::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    if (!FVendasPorProduto || !DataSet() || !DataSet()->Active() || DataSet()->IsEmpty())
        return;
    // The id is copied before the editor opens, so it does not depend on where the dataset stands
    // later. A blank id or a module that cannot edit entities ends the method without a refresh.
    const QString venda = FVendasPorProduto->VENDAS_ID->AsString().trimmed();
    auto* modulo = dynamic_cast<IEntityModule*>(
        ModuleManager().FindModule(QString::fromLatin1(TDmBaseVendaClient::ModuleIDVendas)));
    if (venda.isEmpty() || !modulo)
        return;
    modulo->Editar(venda);
    // The editor may have changed the sale, so the rows are read again.
    DataSet()->Refresh();
}
