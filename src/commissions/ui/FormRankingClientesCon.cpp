/*
 * Builds the client ranking list: filters on top, a grid of payers with billing and revenue
 * totals, and a position column worked out from the row order on screen. A search runs through
 * AdicionarCondicoes, which hands the period to the data module and the remaining filters to its
 * dataset, and then AposPesquisar, which sorts by billing if no order is set. Posicao reads the
 * sorted grid each time a cell is drawn, so positions are not stored anywhere. The company helper
 * is shared by the default filter, the first display and the search, and whichever of the first
 * and last runs first creates it.
 */
#include "commissions/ui/FormRankingClientesCon.h"

#include "commissions/ui/FiltrosRelatoriosVendas.h"
#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/PeriodoFrame.h"
#include "invoices/VendasPorProdutoDataClient.h"
#include "platform/Field.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "sales/VendaCamposReceitaDesconto.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {
// Identifies the module in which AbrirRegistro opens the payer of a row.
const char* const ModuloPessoasRanking = "{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}";
// The section after the semicolon is for negative totals, which are shown in parentheses. The
// footer and the group sums share this format.
const QString FormatoRanking = u"R$ ,0.00;(R$ ,0.00)"_s;
} // namespace

// The first entry carries an invalid QVariant on purpose: AdicionarCondicoes tests isValid() and
// adds no TIPO condition for it. The letters of the other entries are compared with TIPO as they
// stand, so they must match the stored values.
void TConfiguradorImageComboBoxTipoPessoa::Configurar(QComboBox* Combo)
{
    Combo->clear();
    Combo->addItem(TFormBaseConsultaGrid::TextoTodos(), QVariant());
    Combo->addItem(u"Pessoa Física"_s, u"F"_s);
    Combo->addItem(u"Pessoa Jurídica"_s, u"J"_s);
    Combo->setCurrentIndex(0);
}

TFormRankingClientesCon::TFormRankingClientesCon(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setObjectName(u"FormRankingClientesCon"_s);
    setWindowTitle(u"Ranking de Clientes"_s);
    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    ComboEmpresa = FiltrosRelatoriosVendas::ComboMarcavel("ComboEmpresa", 160);
    ComboTipo = new QComboBox;
    ComboTipo->setObjectName(u"ComboTipo"_s);
    TConfiguradorImageComboBoxTipoPessoa::Configurar(ComboTipo);
    std::vector<TLayoutFluxo*> linhas;
    QWidget* filtros = FiltrosRelatoriosVendas::Linhas(dxLayoutGroupFiltros, "GrupoFiltrosRankingClientes", linhas, 1);
    linhas[0]->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    LayoutItemEmpresa = ItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, ComboEmpresa);
    linhas[0]->addWidget(LayoutItemEmpresa);
    linhas[0]->addWidget(ItemFiltro("LayoutItemTipo", u"Tipo:"_s, ComboTipo));
    FiltrosEmDuasLinhas(filtros, true);

    ActionEnviarEmail = new QAction(u"Enviar E-mail"_s, this);
    ActionEnviarEmail->setObjectName(u"ActionEnviarEmail"_s);
    dxBarManagerBar1->addAction(ActionEnviarEmail);
    connect(ActionEnviarEmail, &QAction::triggered, this, [this] { Executar([this] { EnviarEmail(); }); });

    // The column setup below compares columns with fields of FDm and looks them up by field name,
    // so the data module and its dataset have to be in place first.
    FDm = TCustomDM::Criar<TDmRankingClientesDataClient>(this);
    SetDataSet(FDm->cds);
    // A row is identified by payer and company together, so one payer under two companies makes
    // two distinct rows.
    GridView->DataController()->SetKeyFieldNames(u"PAGANTE_ID;EMPRESA_ID"_s);
    GridView->OptionsView.Footer = true;
    GridView->OptionsBehavior.HintHidePause = 0;
    // Only the two totals order the ranking.
    for (int i = 0; i < GridView->ColumnCount(); ++i) {
        TGridColumn* c = GridView->Columns(i);
        c->SetSortable(c->Field() == FDm->FATURAMENTO || c->Field() == FDm->RECEITAS);
    }
    // Created after the loop above, which therefore does not touch it; its own sorting is switched
    // off here. It is bound to no field, and sorting by it would be circular, since its text comes
    // from the sort order.
    ColumnPosicao = GridView->CreateColumn();
    ColumnPosicao->setObjectName(u"ColumnPosicao"_s);
    ColumnPosicao->SetCaption(u"Posição"_s);
    ColumnPosicao->SetSortable(false);
    ColumnPosicao->SetGroupable(false);
    ColumnPosicao->SetFilterable(false);
    ColumnPosicao->SetWidth(60);
    ColumnPosicao->OnGetDisplayText = [this](TGridColumn*, int registro, QString& texto) { texto = Posicao(registro); };
    ColumnPosicao->SetIndex(1);
    // One table drives three things for each total: the header hint, the footer sum and the group
    // sum. A further total added here also needs to be let through by the sortable test above if
    // it is to order the ranking.
    const std::pair<TField*, QString> dicas[] = {{FDm->RECEITAS, TVendaCamposReceitaDesconto::HintReceitas()},
                                                 {FDm->FATURAMENTO, TDmVendasPorProduto::HintFaturamento()}};
    TGridSummary& sumario = GridView->DataController()->Summary();
    if (TGridColumn* nome = GridView->GetColumnByFieldName(u"NOME"_s))
        sumario.AddDefaultGroupSummaryItem(nome, skCount, u"0"_s);
    for (const auto& [campo, dica] : dicas)
        if (TGridColumn* c = GridView->GetColumnByFieldName(campo->FieldName())) {
            c->SetHeaderHint(dica);
            sumario.AddFooterSummaryItem(c, skSum, FormatoRanking);
            sumario.AddDefaultGroupSummaryItem(c, skSum, FormatoRanking);
        }
    // Columns are looked up by name and skipped when not found, so a field without a column does
    // no harm here.
    const std::pair<const char*, int> larguras[] = {{"NOME", 70},        {"TELEFONE", 20},   {"EMAIL", 40},
                                                    {"DATA_NASCIMENTO", 30}, {"FATURAMENTO", 140}, {"RECEITAS", 140}};
    for (const auto& [campo, largura] : larguras)
        if (TGridColumn* c = GridView->GetColumnByFieldName(QString::fromLatin1(campo)))
            c->SetWidth(largura);
}

// A record index says where the record lies in the data, a row index where it is displayed. The
// row index starts at zero, so row 0 gives "1º" and row 4 gives "5º". A negative index means the
// record has no row, and the text stays empty.
QString TFormRankingClientesCon::Posicao(int RecordIndex) const
{
    const int linha = GridView->DataController()->GetRowIndexByRecordIndex(RecordIndex, false);
    return linha >= 0 ? u"%1º"_s.arg(linha + 1) : QString();
}

// Clearing first makes the total the only sort key; otherwise an earlier column could still rank
// ahead of it. If the total has no column, the grid is left unsorted.
void TFormRankingClientesCon::OrdenarPorTotal(TField* Total)
{
    GridView->DataController()->ClearSorting();
    if (TGridColumn* c = GridView->GetColumnByFieldName(Total->FieldName()))
        c->SetSortOrder(soDescending);
}

// The company helper is thrown away and created again, so no other object may keep a pointer to it
// across this call. Deleting it is harmless the first time, when it is still null.
void TFormRankingClientesCon::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    delete FComboEmpresaHelper;
    FComboEmpresaHelper = TComboEmpresaHelper::Criar(
        ComboEmpresa, QString::fromLatin1(TDmRankingClientesDataClient::ModuleIDRankingClientes));
    ComboTipo->setCurrentIndex(0);
}

void TFormRankingClientesCon::DoAfterShow()
{
    TFormBaseConsultaGrid::DoAfterShow();
    // A choice of company only makes sense with at least two available. With one company, or
    // before a helper exists, the whole item is hidden, label included.
    LayoutItemEmpresa->setVisible(FComboEmpresaHelper && FComboEmpresaHelper->QuantidadeEmpresasDisponiveis() > 1);
    Periodo->setFocus();
}

// The period is validated before its dates are read. It goes to the data module through
// DefinirPeriodo and not as a dataset condition, unlike company and type.
void TFormRankingClientesCon::AdicionarCondicoes()
{
    TFormBaseConsultaGrid::AdicionarCondicoes();
    Periodo->Validar(false);
    FDm->DefinirPeriodo(Periodo->DataInicio(), Periodo->DataFim());
    // A search can come before PreencherFiltroPadrao has run, so the helper is created here on
    // demand. The company condition is added even when its filter item is hidden.
    if (!FComboEmpresaHelper)
        FComboEmpresaHelper = TComboEmpresaHelper::Criar(
            ComboEmpresa, QString::fromLatin1(TDmRankingClientesDataClient::ModuleIDRankingClientes));
    TQueryDataSet& ds = *FDm->cds;
    ds.AddCondition(FDm->EMPRESA_ID, FComboEmpresaHelper->Selecionadas(TValidarSelecionadas::vsValidar));
    if (const QVariant tipo = ComboTipo->currentData(); tipo.isValid())
        ds.AddCondition(FDm->TIPO, qcEqual, tipo.toString());
}

// The test on sorted columns lets an order picked by the user survive a new search.
void TFormRankingClientesCon::AposPesquisar()
{
    TFormBaseConsultaGrid::AposPesquisar();
    // Without an order of the user's, the largest billing first.
    if (GridView->SortedColumns().empty())
        OrdenarPorTotal(FDm->FATURAMENTO);
}

void TFormRankingClientesCon::ActionListUpdate()
{
    TFormBaseConsultaGrid::ActionListUpdate();
    // The action is null until the constructor has created it, and an update may arrive before
    // that. The dataset is checked for presence, then for being open, and only then for rows,
    // since each test relies on the one before.
    if (ActionEnviarEmail)
        ActionEnviarEmail->setEnabled(DataSet() && DataSet()->Active() && !DataSet()->IsEmpty());
}

void TFormRankingClientesCon::EnviarEmail()
{
    FiltrosRelatoriosVendas::EnviarEmail(this, u"NOME"_s, u"EMAIL"_s, u"PAGANTE_ID"_s);
}

void TFormRankingClientesCon::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    FiltrosRelatoriosVendas::AbrirNoModulo(ModuloPessoasRanking, DataSet(), FDm->PAGANTE_ID);
}
