/*
 * Lists account movements filtered by period, account and payment method, and opens the record
 * behind a row. The constructor builds the filters, binds the movements dataset to the grid and
 * configures the account and payment method combos. AdicionarCondicoes turns the filters into
 * conditions and also uses the account lookup that the constructor kept. The toolbar action and
 * opening a row both end in ActionEditarExecute, which picks the editor by the kind of movement
 * and refreshes the list after a save.
 */
#include "billing/ui/FormMovimentacoesCon.h"

#include "billing/MovimentacoesDataClient.h"
#include "billing/ui/GridListaFinanceira.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ui/ConfiguradorLookupComboBoxConta.h"
#include "finance/ui/ConfiguradorLookupComboBoxFormaPagamento.h"
#include "finance/ui/FormTransferencia.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/GridValores.h"
#include "forms/IEntityModule.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "shell/ModuleManager.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Identifies the module whose editor opens the entry behind a movement. It differs from
// ModuleIDMovimentacoes, which is used for the account permissions of this form.
constexpr const char* ModuleIDFinanceiroMovimentacoes = "{368984F6-14DA-4B88-B81D-BAEA6550734C}";

} // namespace

TFormMovimentacoesCon::TFormMovimentacoesCon(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setObjectName(u"FormMovimentacoesCon"_s);
    setWindowTitle(u"Movimentações"_s);
    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    ComboConta = new TLookupComboBox;
    ComboConta->setObjectName(u"ComboConta"_s);
    ComboConta->setMinimumWidth(220);
    ComboFormaPagamento = new TLookupComboBox;
    ComboFormaPagamento->setObjectName(u"ComboFormaPagamento"_s);
    ComboFormaPagamento->setMinimumWidth(180);
    QWidget* linhaFiltros = nullptr;
    QHBoxLayout* linha = GridListaFinanceira::NovaLinhaFiltros(dxLayoutGroupFiltros, u"GrupoFiltrosMovimentacoes"_s, linhaFiltros);
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linha->addWidget(ItemFiltro("LayoutItemConta", u"Conta:"_s, ComboConta));
    linha->addWidget(ItemFiltro("LayoutItemFormaPagamento", u"Forma de Pagamento:"_s, ComboFormaPagamento));
    linha->addStretch(1);
    FiltrosEmDuasLinhas(linhaFiltros, true);

    FMovimentacoes = TCustomDM::Criar<TDmMovimentacoesClient>(this);
    TDmMovimentacoesClient& m = *FMovimentacoes;
    SetDataSet(m.cdsMovimentacoes);
    // Each grid row is identified by its account movement; the entry's id would not do, as a
    // transfer is opened by its movement id instead.
    GridView->DataController()->SetKeyFieldNames(u"CONTA_MOVIMENTO_ID"_s);
    GridView->OptionsView.Footer = true;
    GridListaFinanceira::Larguras(GridView, {{"DATA", 95}, {"NUMERO", 80}, {"PESSOA_NOME", 200}, {"PESSOA_CPF_CNPJ", 140},
                                             {"DESCRICAO", 300}, {"CONTA", 200}, {"VALOR", 120}, {"MOVIMENTO", 90}});
    GridListaFinanceira::SomarValor(GridView);

    ActionEditar = new QAction(u"Editar"_s, this);
    ActionEditar->setObjectName(u"ActionEditar"_s);
    dxBarManagerBar1->addAction(ActionEditar);
    // ActionEditarExecute can throw a validation error, so the click runs it through Executar
    // instead of calling it directly.
    connect(ActionEditar, &QAction::triggered, this, [this] { Executar([this] { ActionEditarExecute(); }); });

    // The returned dataset holds the accounts offered to this user. It is kept because
    // AdicionarCondicoes needs it at each search, not just for filling the combo.
    FContaLookup = TConfiguradorLookupComboBoxConta::ConfigurarPorPermissao(ComboConta, TTipoConta::tcTodos, ocComboListaFixa,
                                                                            QString::fromLatin1(ModuleIDMovimentacoes));
    TConfiguradorLookupComboBoxFormaPagamento::ConfigurarFormasPagamentoFinanceiro(ComboFormaPagamento);
}

TFormMovimentacoesCon::~TFormMovimentacoesCon() = default;

// True as soon as one of period, search text, account or payment method is filled in; one end of
// the period may be enough, as the search handles each end by itself.
bool TFormMovimentacoesCon::PossuiFiltro()
{
    return !Periodo->Vazio() || !PesquisaVazia() || !ComboConta->Value().toString().isEmpty() ||
           !ComboFormaPagamento->Value().toString().isEmpty();
}

void TFormMovimentacoesCon::AdicionarCondicoes()
{
    TFormBaseConsultaGrid::AdicionarCondicoes();
    TDmMovimentacoesClient& m = *FMovimentacoes;
    TQueryDataSet& ds = *m.cdsMovimentacoes;
    // The two ends are independent and inclusive. With only a start of 10 March, the search takes
    // that day and everything after it; with both ends empty, the date is not limited.
    if (!Periodo->InicioVazio())
        ds.AddCondition(m.DATA, qcMajorOrEqual, Periodo->DataInicio());
    if (!Periodo->FimVazio())
        ds.AddCondition(m.DATA, qcLessOrEqual, Periodo->DataFim());
    // Called even when no account is chosen: the lookup goes along with the empty value, so the
    // search stays within the accounts on offer. Skipping the call for an empty combo would lose
    // that limit.
    m.AdicionarCondicoesConta(ComboConta->Value().toString(), FContaLookup);
    if (const QString forma = ComboFormaPagamento->Value().toString(); !forma.isEmpty())
        ds.AddCondition(m.FORMA_PAGAMENTO_ID, qcEqual, forma);
}

// Does nothing without a current row. A transfer is edited by its movement id and any other
// movement by the id of its entry, so the two ids must not be swapped.
void TFormMovimentacoesCon::ActionEditarExecute()
{
    if (!PossuiRegistro())
        return;
    TDmMovimentacoesClient& m = *FMovimentacoes;
    bool salvo = false;
    if (m.IsTransferencia()) {
        salvo = TFormTransferencia::Editar(m.CONTA_MOVIMENTO_ID->AsString());
    } else {
        // The cast gives null both when the module is not found and when it does not offer the
        // entity interface, so one test covers both cases.
        auto* modulo = dynamic_cast<IEntityModule*>(ModuleManager().FindModule(QString::fromLatin1(ModuleIDFinanceiroMovimentacoes)));
        if (!modulo)
            throw EValidationError(u"O módulo de contas a pagar e receber não está disponível."_s);
        salvo = modulo->Editar(m.FINANCEIRO_ID->AsString());
    }
    // A cancelled edit leaves the list and its position as they are; a save re-reads the rows.
    if (salvo)
        m.cdsMovimentacoes->Refresh();
}

void TFormMovimentacoesCon::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    ActionEditarExecute();
}

void TFormMovimentacoesCon::ActionListUpdate()
{
    TFormBaseConsultaGrid::ActionListUpdate();
    ActionEditar->setEnabled(PossuiRegistro());
}

// Only the value cell turns red, and only below zero: -50.00 is red while 0.00 is not. AItem is
// tested before its field is read because it may be null.
void TFormMovimentacoesCon::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                          TGridColumn* AItem, const TGridStyle*& AStyle)
{
    if (ARecord.IsData() && AItem && AItem->Field() == FMovimentacoes->VALOR &&
        TGridValores::Moeda(Sender->DataController()->Value(ARecord.RecordIndex, FMovimentacoes->VALOR)) < Currency())
        AStyle = &TDmRepositorioDx::Instance().cxStyleVermelho;
    // Other cells and rows take the base's style, and a style that is already set is kept.
    if (!AStyle)
        TFormBaseConsultaGrid::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
}
