/*
 * Lists refunds of sales and lets the user narrow them by side, company, state and a period
 * applied to a date field of choice. AdicionarCondicoes turns the filters into dataset conditions.
 * For display, GridViewStylesGetContentStyle reads the value and settlement date of each data row
 * and lets EstiloLinha pick one of three styles built in the constructor. The same two fields,
 * financeiro_id and liquidacao, define the state of a refund throughout: they drive the state
 * filter, while liquidacao also decides the style and financeiro_id what opening a row leads to.
 */
#include "commissions/ui/FormReembolsoConsulta.h"

#include "commissions/ui/FiltrosRelatoriosVendas.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroDataClient.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Field.h"
#include "registers/ui/ComboEmpresaHelper.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

void TConfiguradorImageComboBoxFinanceiroItemClienteFornecedor::Configurar(QComboBox* Combo)
{
    Combo->clear();
    Combo->addItem(TFormBaseConsultaGrid::TextoTodos(), QVariant());
    Combo->addItem(u"Fornecedor"_s, u"F"_s);
    Combo->addItem(u"Cliente"_s, u"C"_s);
    Combo->setCurrentIndex(0);
}

TFormReembolsoConsulta::TFormReembolsoConsulta(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setObjectName(u"FormReembolsoConsulta"_s);
    setWindowTitle(u"Reembolsos"_s);
    // Created before the filters because the list of ComboDataDe is built from its fields.
    FDm = TCustomDM::Criar<TDmReembolsoClient>(this);
    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    ComboDataDe = new QComboBox;
    ComboDataDe->setObjectName(u"ComboDataDe"_s);
    // The order matters: LimparFiltros goes back to index 0, which makes the first field,
    // vencimento, the default date.
    FiltrosRelatoriosVendas::PreencherComboCampos(
        ComboDataDe, {FDm->vencimento, FDm->data_venda, FDm->data_cancelamento, FDm->liquidacao, FDm->emissao});
    ComboSituacao = new QComboBox;
    ComboSituacao->setObjectName(u"ComboSituacao"_s);
    // The entries must stay in the order of TSituacao, because AdicionarCondicoes switches on the
    // bare index. Inserting a text here without an enumerator at the same place would shift the
    // meaning of those after it.
    ComboSituacao->addItems({u"[ Todas ]"_s, u"Não Faturado"_s, u"Faturado"_s, u"Liquidado"_s});
    ComboTipo = new QComboBox;
    ComboTipo->setObjectName(u"ComboTipo"_s);
    TConfiguradorImageComboBoxFinanceiroItemClienteFornecedor::Configurar(ComboTipo);
    ComboEmpresa = FiltrosRelatoriosVendas::ComboMarcavel("ComboEmpresa", 160);
    std::vector<TLayoutFluxo*> linhas;
    QWidget* filtros = FiltrosRelatoriosVendas::Linhas(dxLayoutGroupFiltros, "GrupoFiltrosReembolso", linhas, 1);
    linhas[0]->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linhas[0]->addWidget(ItemFiltro("LayoutItemDataDe", u"Data de:"_s, ComboDataDe));
    linhas[0]->addWidget(ItemFiltro("LayoutItemSituacao", u"Situação:"_s, ComboSituacao));
    linhas[0]->addWidget(ItemFiltro("LayoutItemTipo", u"Tipo:"_s, ComboTipo));
    LayoutItemEmpresa = ItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, ComboEmpresa);
    linhas[0]->addWidget(LayoutItemEmpresa);
    FiltrosEmDuasLinhas(filtros, true);
    SetDataSet(FDm->cds);
    GridView->DataController()->SetKeyFieldNames(u"financeiro_item_id"_s);
    // The styles are members because EstiloLinha hands out pointers to them; the grid then uses
    // them without a copy being made for each cell.
    QFont negrito;
    negrito.setBold(true);
    FEstiloNegrito = TGridStyle(std::nullopt, std::nullopt, negrito);
    FEstiloVermelho = TGridStyle(std::nullopt, QColor(Qt::red));
    FEstiloVermelhoNegrito = TGridStyle(std::nullopt, QColor(Qt::red), negrito);
}

void TFormReembolsoConsulta::LimparFiltros()
{
    TFormBaseConsultaGrid::LimparFiltros();
    ComboDataDe->setCurrentIndex(0);
    ComboSituacao->setCurrentIndex(srTodas);
    ComboTipo->setCurrentIndex(0);
}

// Replaces the company helper with a fresh one, so pointers to the old helper are invalid
// afterwards. On the first call there is none, and deleting null does nothing.
void TFormReembolsoConsulta::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    delete FComboEmpresaHelper;
    FComboEmpresaHelper =
        TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmReembolsoClient::ModuleIDReembolso));
}

void TFormReembolsoConsulta::DoAfterShow()
{
    TFormBaseConsultaGrid::DoAfterShow();
    // The company filter is shown only when there are at least two companies to choose from.
    LayoutItemEmpresa->setVisible(FComboEmpresaHelper && FComboEmpresaHelper->QuantidadeEmpresasDisponiveis() > 1);
}

// Conditions are added one after another on top of those of the base class. A filter left at its
// neutral entry adds nothing, except the company, whose selection is validated and applied on each
// search.
void TFormReembolsoConsulta::AdicionarCondicoes()
{
    TFormBaseConsultaGrid::AdicionarCondicoes();
    TQueryDataSet& ds = *FDm->cds;
    if (const QVariant tipo = ComboTipo->currentData(); tipo.isValid())
        ds.AddCondition(FDm->cliente_fornecedor, qcEqual, tipo.toString());
    // Covers a search made before PreencherFiltroPadrao has created the helper.
    if (!FComboEmpresaHelper)
        FComboEmpresaHelper =
            TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmReembolsoClient::ModuleIDReembolso));
    ds.AddCondition(FDm->empresa_id, FComboEmpresaHelper->Selecionadas(TValidarSelecionadas::vsValidar));
    // Both ends of the period apply to the field picked in ComboDataDe, and each end is optional.
    // With only a start date of 10 March, for example, everything from that day on matches; with
    // both ends empty the date does not filter.
    TField* data = FiltrosRelatoriosVendas::CampoSelecionado(ComboDataDe);
    if (!Periodo->InicioVazio())
        ds.AddCondition(data, qcMajorOrEqual, Periodo->DataInicio());
    if (!Periodo->FimVazio())
        ds.AddCondition(data, qcLessOrEqual, Periodo->DataFim());
    // A refund without financeiro_id is not invoiced, one with it but without liquidacao is
    // invoiced and still open, and one with liquidacao is settled. The settled case does not ask
    // for financeiro_id. srTodas falls to the default and adds no condition.
    switch (ComboSituacao->currentIndex()) {
    case srNaoFaturado: ds.AddCondition(FDm->financeiro_id, qcIsNull); break;
    case srFaturado:
        ds.AddCondition(FDm->financeiro_id, qcIsNotNull);
        ds.AddCondition(FDm->liquidacao, qcIsNull);
        break;
    case srLiquidado: ds.AddCondition(FDm->liquidacao, qcIsNotNull); break;
    default: break;
    }
}

// Sign and settlement are independent: a negative value gives red, an open refund gives bold. So
// negative and open is red bold, negative and settled plain red, not negative and open bold, and
// not negative and settled null. Zero counts as not negative.
const TGridStyle* TFormReembolsoConsulta::EstiloLinha(Currency Valor, bool Liquidado) const
{
    if (TDmReembolsoClient::ValorInteiro(Valor) < 0)
        return Liquidado ? &FEstiloVermelho : &FEstiloVermelhoNegrito;
    return Liquidado ? nullptr : &FEstiloNegrito;
}

void TFormReembolsoConsulta::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                           TGridColumn* AItem, const TGridStyle*& AStyle)
{
    // Group rows have no record of their own to read, so they are left to the base class.
    if (ARecord.IsData()) {
        const TGridDataController* dc = Sender->DataController();
        const QVariant valor = dc->Value(ARecord.RecordIndex, FDm->valor);
        // A value that cannot be converted falls back to a default Currency instead of stopping
        // the drawing of the row.
        const Currency v = valor.canConvert<Currency>() ? valor.value<Currency>() : Currency();
        // A null liquidacao means the refund is open. AStyle is overwritten only when there is a
        // style to give, and the base class runs afterwards with the result, so it can still
        // change it.
        if (const TGridStyle* s = EstiloLinha(v, !dc->Value(ARecord.RecordIndex, FDm->liquidacao).isNull()))
            AStyle = s;
    }
    TFormBaseConsultaGrid::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
}

// The target depends on the current record: without financeiro_id there is no finance entry to
// show, so the sale is opened. The dataset check has to come before the field is read, as an empty
// or closed dataset has no current record.
void TFormReembolsoConsulta::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    if (!DataSet() || !DataSet()->Active() || DataSet()->IsEmpty())
        return;
    if (FDm->financeiro_id->IsNull())
        FiltrosRelatoriosVendas::AbrirVenda(DataSet(), FDm->vendas_id);
    else
        FiltrosRelatoriosVendas::AbrirNoModulo(TDmFinanceiro::ModuleIDFinanceiro, DataSet(), FDm->financeiro_id);
}
