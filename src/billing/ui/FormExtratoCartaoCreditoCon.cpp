/*
 * Lists the entries of one credit-card account under a group row per card invoice and opens the
 * records behind a row. The constructor wires the filters, data module, comparer and menu actions
 * once; each search then turns the filters into a query parameter and conditions, and expands the
 * groups afterwards. Rows are grouped by invoice id while the due date gives both the order and
 * the text of the groups, so the comparer and the display-text handler read VENCIMENTO by record
 * index. The menu actions share one path, which hands an id of the current row to another module's
 * editor.
 */
#include "billing/ui/FormExtratoCartaoCreditoCon.h"

#include "billing/ExtratoCartaoCreditoDataClient.h"
#include "billing/ui/GridListaFinanceira.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ui/ConfiguradorLookupComboBoxConta.h"
#include "forms/DataControllerCompareHelper.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/GridValores.h"
#include "forms/IEntityModule.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "shell/ModuleManager.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

constexpr const char* ModuleIDVendasCartao = "{86847829-6AC9-4FBC-84D5-EF0093DEE800}";
constexpr const char* ModuleIDFinanceiroCartao = "{368984F6-14DA-4B88-B81D-BAEA6550734C}";

// The invoice column sorts (and so orders its groups) by the invoices' due dates; the other
// columns as every list does.
class TComparadorFaturaCartao : public TDataControllerCompareHelper
{
public:
    TComparadorFaturaCartao(TGridTableView* View, TField* Vencimento) : TDataControllerCompareHelper(View), FVencimento(Vencimento) {}
    // Null until the form has found the column; until then every column compares as the base class
    // does.
    TGridColumn* ColunaFatura = nullptr;

    TGridModoComparacao ModoComparacao(TGridDataController* Sender, int AItemIndex) override
    {
        // The invoice column holds ids, whose own order says nothing about due dates, so it asks
        // for a custom comparison.
        return ehFatura(AItemIndex) ? mcPersonalizado : TDataControllerCompareHelper::ModoComparacao(Sender, AItemIndex);
    }
    // R1 and R2 are record indexes, used to read a field other than the compared column; V1 and V2
    // are the invoice ids. An invoice due 10/03 gives -1 against one due 10/04 whatever their ids.
    // A record with no due date yields an invalid QDate, which sorts before any valid one.
    int Compare(TGridDataController* Sender, int R1, int R2, int AItemIndex, const QVariant& V1, const QVariant& V2) override
    {
        if (!ehFatura(AItemIndex))
            return TDataControllerCompareHelper::Compare(Sender, R1, R2, AItemIndex, V1, V2);
        const QDate a = Sender->Value(R1, FVencimento).toDate(), b = Sender->Value(R2, FVencimento).toDate();
        if (a != b)
            return a < b ? -1 : 1;
        // One due date, two invoices: each keeps a group of its own.
        const QString ia = V1.toString(), ib = V2.toString();
        // Zero needs the same due date and the same id. Ids are compared as text, so "12" comes
        // before "9": that order has no meaning, but it is fixed and keeps the rows of one invoice
        // together.
        return ia == ib ? 0 : (ia < ib ? -1 : 1);
    }

private:
    bool ehFatura(int AItemIndex) const
    {
        // The index is checked against the column count before the column is fetched, so an index
        // outside the view counts as another column.
        return ColunaFatura && View() && AItemIndex >= 0 && AItemIndex < View()->ColumnCount() &&
               View()->Columns(AItemIndex) == ColunaFatura;
    }
    TField* FVencimento;
};

} // namespace

TFormExtratoCartaoCreditoCon::TFormExtratoCartaoCreditoCon(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setObjectName(u"FormExtratoCartaoCreditoCon"_s);
    setWindowTitle(u"Extrato Cartão de Crédito"_s);
    ComboCartao = new TLookupComboBox;
    ComboCartao->setObjectName(u"ComboCartao"_s);
    ComboCartao->setMinimumWidth(220);
    CheckSomenteAbertas = new QCheckBox(u"Somente faturas em aberto"_s);
    CheckSomenteAbertas->setObjectName(u"CheckSomenteAbertas"_s);
    PeriodoVencimento = new TPeriodoFrame;
    PeriodoVencimento->setObjectName(u"PeriodoVencimento"_s);
    QWidget* linhaFiltros = nullptr;
    QHBoxLayout* linha = GridListaFinanceira::NovaLinhaFiltros(dxLayoutGroupFiltros, u"GrupoFiltrosExtratoCartao"_s, linhaFiltros);
    linha->addWidget(ItemFiltro("LayoutItemCartao", u"Cartão:"_s, ComboCartao));
    linha->addWidget(ItemFiltro("LayoutItemVencimento", u"Vencimento Fatura:"_s, PeriodoVencimento));
    linha->addWidget(CheckSomenteAbertas);
    linha->addStretch(1);
    FiltrosEmDuasLinhas(linhaFiltros, true);

    // Has to exist before the grid is set up: the display-text, style and action handlers use
    // FExtrato without a null check.
    FExtrato = TCustomDM::Criar<TDmExtratoCartaoCreditoClient>(this);
    TDmExtratoCartaoCreditoClient& e = *FExtrato;
    // The invoice groups the rows, though the field is not shown.
    e.FATURA_CARTAO_ID->setVisible(true);
    // The field is visible just around this call, so that the view gets a column for it; lowering
    // the flag earlier would leave no column to group by.
    SetDataSet(e.cds);
    e.FATURA_CARTAO_ID->setVisible(false);
    GridView->DataController()->SetKeyFieldNames(u"CONTA_MOVIMENTO_ID"_s);
    GridView->OptionsView.Footer = true;
    GridView->OptionsView.GroupRowCaption = false;
    // The list's own comparer gives way to the one that knows the invoices.
    delete GridView->findChild<TDataControllerCompareHelper*>();
    // Drops the controller's pointer to the comparer deleted above. It has to come before the new
    // comparer is built, so that it cannot detach that one.
    GridView->DataController()->SetCompareHandler(nullptr);
    auto* comparador = new TComparadorFaturaCartao(GridView, e.VENCIMENTO);
    GridViewColumnFaturaID = GridView->GetColumnByFieldName(u"FATURA_CARTAO_ID"_s);
    // Without the column there is no invoice grouping, and the comparer, whose ColunaFatura stays
    // null, treats all columns as ordinary ones.
    if (GridViewColumnFaturaID) {
        GridViewColumnFaturaID->setObjectName(u"GridViewColumnFaturaID"_s);
        GridViewColumnFaturaID->SetVisible(false);
        GridViewColumnFaturaID->SetGroupIndex(0);
        GridViewColumnFaturaID->SetSortOrder(soAscending);
        GridViewColumnFaturaID->OnGetDisplayText = [this](TGridColumn* c, int r, QString& t) {
            GridViewColumnFaturaIDGetDisplayText(c, r, t);
        };
        comparador->ColunaFatura = GridViewColumnFaturaID;
    }
    GridListaFinanceira::Larguras(GridView, {{"DATA", 100}, {"NUMERO", 90}, {"VENDA_NUMERO", 130}, {"PESSOA", 260},
                                             {"DESCRICAO", 320}, {"VALOR", 130}});
    GridListaFinanceira::SomarValor(GridView);

    ActionAbrirVenda = new QAction(u"Abrir Venda"_s, this);
    ActionAbrirVenda->setObjectName(u"ActionAbrirVenda"_s);
    ActionAbrirFaturaCartao = new QAction(u"Abrir Fatura Cartão de Crédito"_s, this);
    ActionAbrirFaturaCartao->setObjectName(u"ActionAbrirFaturaCartao"_s);
    ActionAbrirContaPagarReceber = new QAction(u"Abrir Conta a Pagar/Receber"_s, this);
    ActionAbrirContaPagarReceber->setObjectName(u"ActionAbrirContaPagarReceber"_s);
    for (QAction* a : {ActionAbrirVenda, ActionAbrirFaturaCartao, ActionAbrirContaPagarReceber})
        dxBarPopupMenu->addAction(a);
    connect(ActionAbrirVenda, &QAction::triggered, this, [this] { Executar([this] { ActionAbrirVendaExecute(); }); });
    connect(ActionAbrirFaturaCartao, &QAction::triggered, this, [this] { Executar([this] { ActionAbrirFaturaCartaoExecute(); }); });
    connect(ActionAbrirContaPagarReceber, &QAction::triggered, this,
            [this] { Executar([this] { ActionAbrirContaPagarReceberExecute(); }); });

    TConfiguradorLookupComboBoxConta::ConfigurarPorPermissao(ComboCartao, TTipoConta::tcCartaoCredito, ocComboListaFixa,
                                                             QString::fromLatin1(ModuleIDExtratoCartaoCredito));
}

TFormExtratoCartaoCreditoCon::~TFormExtratoCartaoCreditoCon() = default;

void TFormExtratoCartaoCreditoCon::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    // Set after the base defaults, so that they cannot undo it; AdicionarCondicoes turns it into a
    // test for a null LIQUIDACAO.
    CheckSomenteAbertas->setChecked(true);
}

// The card is required: without one the exception ends the search before any condition of this
// class is added, and it carries the combo to point at. The card goes in as the CONTA_ID
// parameter, the other filters as conditions. Both ends of the due period are included and
// independent: 01/03 to 31/03 adds two conditions, while an empty end adds none and leaves that
// side open.
void TFormExtratoCartaoCreditoCon::AdicionarCondicoes()
{
    TFormBaseConsultaGrid::AdicionarCondicoes();
    const QString cartao = ComboCartao->Value().toString();
    if (cartao.isEmpty())
        throw EValidationError(u"Selecione um cartão de crédito."_s, ComboCartao);
    TDmExtratoCartaoCreditoClient& e = *FExtrato;
    e.cds->Params().ParamByName(u"CONTA_ID"_s).Value = cartao;
    if (CheckSomenteAbertas->isChecked())
        e.cds->AddCondition(e.LIQUIDACAO, qcIsNull);
    if (!PeriodoVencimento->InicioVazio())
        e.cds->AddCondition(e.VENCIMENTO, qcMajorOrEqual, PeriodoVencimento->DataInicio());
    if (!PeriodoVencimento->FimVazio())
        e.cds->AddCondition(e.VENCIMENTO, qcLessOrEqual, PeriodoVencimento->DataFim());
}

void TFormExtratoCartaoCreditoCon::AposPesquisar()
{
    TFormBaseConsultaGrid::AposPesquisar();
    // Repeated at each search, so groups the user had collapsed open again.
    GridView->DataController()->FullExpand();
}

// Takes the due date from the record given and ignores the id held by the column. 5 March 2024
// gives "Vencimento: 05/03/2024"; a record with no due date leaves the label alone.
void TFormExtratoCartaoCreditoCon::GridViewColumnFaturaIDGetDisplayText(TGridColumn*, int ARecordIndex, QString& AText)
{
    const QDate vencimento = GridView->DataController()->Value(ARecordIndex, FExtrato->VENCIMENTO).toDate();
    AText = u"Vencimento: "_s + (vencimento.isValid() ? vencimento.toString(u"dd/MM/yyyy"_s) : QString());
}

// Does nothing without a current row or with an empty id, so callers need no check of their own. A
// module that is not found, or that is no IEntityModule, leaves a null pointer and ends in a
// message.
void TFormExtratoCartaoCreditoCon::abrir(const char* ModuleID, TField* Campo, bool Atualizar)
{
    if (!PossuiRegistro() || Campo->AsString().isEmpty())
        return;
    auto* m = dynamic_cast<IEntityModule*>(ModuleManager().FindModule(QString::fromLatin1(ModuleID)));
    // This compares pointers, not text: the sales message depends on the caller passing this very
    // constant.
    if (!m)
        throw EValidationError(ModuleID == ModuleIDVendasCartao ? u"O módulo de vendas não está disponível."_s
                                                                : u"O módulo de contas a pagar e receber não está disponível."_s);
    if (m->Editar(Campo->AsString()) && Atualizar)
        FExtrato->cds->Refresh();
}

void TFormExtratoCartaoCreditoCon::ActionAbrirVendaExecute() { abrir(ModuleIDVendasCartao, FExtrato->VENDA_ID, true); }

void TFormExtratoCartaoCreditoCon::ActionAbrirFaturaCartaoExecute()
{
    // The invoice id goes to the same module as FINANCEIRO_ID: a card invoice is edited there as
    // an entry in its own right.
    abrir(ModuleIDFinanceiroCartao, FExtrato->FATURA_CARTAO_ID, true);
}

void TFormExtratoCartaoCreditoCon::ActionAbrirContaPagarReceberExecute()
{
    // Passes false, so a save in this editor does not read the list again, unlike the other two
    // actions.
    abrir(ModuleIDFinanceiroCartao, FExtrato->FINANCEIRO_ID, false);
}

// Opening a row does the same as the payable/receivable action, after the base class's own step; a
// row with no FINANCEIRO_ID opens nothing from here.
void TFormExtratoCartaoCreditoCon::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    ActionAbrirContaPagarReceberExecute();
}

void TFormExtratoCartaoCreditoCon::ActionListUpdate()
{
    TFormBaseConsultaGrid::ActionListUpdate();
    // The same tests that abrir makes, so an action is shown just when it has a record to open.
    // The row test comes first, and the id fields are read only when there is a current row.
    const bool registro = PossuiRegistro();
    TDmExtratoCartaoCreditoClient& e = *FExtrato;
    ActionAbrirVenda->setVisible(registro && !e.VENDA_ID->AsString().isEmpty());
    ActionAbrirFaturaCartao->setVisible(registro && !e.FATURA_CARTAO_ID->AsString().isEmpty());
    ActionAbrirContaPagarReceber->setVisible(registro && !e.FINANCEIRO_ID->AsString().isEmpty());
}

// Values come from the painted record and not from the dataset's current row. A negative amount is
// red, in bold while it has no settlement date; any other data row is bold. So -50 still open is
// bold red, -50 settled is plain red, and 50 is bold in both cases.
void TFormExtratoCartaoCreditoCon::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                                 TGridColumn* AItem, const TGridStyle*& AStyle)
{
    if (ARecord.IsData()) {
        TGridDataController* dc = Sender->DataController();
        const bool negativo = TGridValores::Moeda(dc->Value(ARecord.RecordIndex, FExtrato->VALOR)) < Currency();
        const bool liquidada = dc->Value(ARecord.RecordIndex, FExtrato->LIQUIDACAO).toDate().isValid();
        const TDmRepositorioDx& r = TDmRepositorioDx::Instance();
        AStyle = negativo ? (liquidada ? &r.cxStyleVermelho : &r.cxStyleVermelhoNegrito) : &r.cxStyleNegrito;
    }
    // The base answers into a variable of its own: a style it sets wins over the one chosen above,
    // and a null from it does not wipe that choice.
    const TGridStyle* base = nullptr;
    TFormBaseConsultaGrid::GridViewStylesGetContentStyle(Sender, ARecord, AItem, base);
    if (base)
        AStyle = base;
}
