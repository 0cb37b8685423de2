/*
 * Shows the statement of one account over a period, with balance rows among the movements. A
 * filled FECHADO marks a balance row, and a movement without FINANCEIRO_ID is a transfer; this
 * split decides totals, colours, enabled actions and which editor opens. A search passes through
 * ValidarFiltros and then AdicionarCondicoes, which remembers the account that closing and
 * reopening a day later use. Editing, deleting and closing act on the dataset's current record,
 * while the totals and the action states read the grid's selected records.
 */
#include "finance/ui/FormExtratoConta.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ExtratoContaDataClient.h"
#include "finance/ui/ConfiguradorLookupComboBoxConta.h"
#include "finance/ui/FinanceiroModule.h"
#include "finance/ui/FormTransferencia.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridSummaryItem.h"
#include "forms/GridTableView.h"
#include "forms/GridValores.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Currency.h"
#include "platform/Field.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// The check box of a balance row's closed day; movement rows show none.
class TEditItemFechado : public TEditItemCheckBox
{
public:
    explicit TEditItemFechado(QObject* parent) : TEditItemCheckBox(u"1"_s, u"0"_s, parent) {}
    void PaintValue(QPainter& painter, const QRect& rect, const QVariant& value, bool enabled) const override
    {
        // A movement has no value here, and the base check box would otherwise draw something for
        // it.
        if (value.isNull() || value.toString().isEmpty())
            return;
        TEditItemCheckBox::PaintValue(painter, rect, value, enabled);
    }
    // Returns the value unchanged so that a click does not tick the box by itself. The change goes
    // through OnCellClick and AlternarFechamento, which asks first.
    QVariant ValueOnClick(const QVariant& current) const override { return current; }
};

// "0" is not empty, and saldoNoRegistro relies on that: a day still open has FECHADO "0" and is a
// balance row all the same.
bool extVazio(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }

} // namespace

TFormExtratoConta::TFormExtratoConta(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setObjectName(u"FormExtratoConta"_s);
    setWindowTitle(u"Extrato de Conta"_s);
    ComboConta = new TLookupComboBox;
    ComboConta->setObjectName(u"ComboConta"_s);
    ComboConta->setMinimumWidth(240);
    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    auto* linhaFiltros = new QWidget(dxLayoutGroupFiltros);
    linhaFiltros->setObjectName(u"GrupoFiltrosExtrato"_s);
    auto* linha = new QHBoxLayout(linhaFiltros);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(12);
    linha->addWidget(ItemFiltro("LayoutItemConta", u"Conta:"_s, ComboConta));
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linha->addStretch(1);
    FiltrosEmDuasLinhas(linhaFiltros, true);
    // No text search: the account and the period are the whole filter.
    LayoutItemEditPesquisar->setVisible(false);
    if (LayoutItemEm)
        LayoutItemEm->setVisible(false);

    ActionEditar = new QAction(u"Editar"_s, this);
    ActionEditar->setObjectName(u"ActionEditar"_s);
    ActionExcluir = new QAction(u"Excluir"_s, this);
    ActionExcluir->setObjectName(u"ActionExcluir"_s);
    dxBarManagerBar1->addAction(ActionEditar);
    dxBarManagerBar1->addAction(ActionExcluir);
    ActionMoverProximoDia = new QAction(u"Mover para o próximo dia"_s, this);
    ActionMoverProximoDia->setObjectName(u"ActionMoverProximoDia"_s);
    ActionMoverDiaAnterior = new QAction(u"Mover para o dia anterior"_s, this);
    ActionMoverDiaAnterior->setObjectName(u"ActionMoverDiaAnterior"_s);
    dxBarPopupMenu->addAction(ActionMoverProximoDia);
    dxBarPopupMenu->addAction(ActionMoverDiaAnterior);
    connect(ActionEditar, &QAction::triggered, this, [this] { Executar([this] { Editar(); }); });
    connect(ActionExcluir, &QAction::triggered, this, [this] { Executar([this] { Excluir(); }); });
    connect(ActionMoverProximoDia, &QAction::triggered, this, [this] { Executar([this] { MoverSelecionados(false); }); });
    connect(ActionMoverDiaAnterior, &QAction::triggered, this, [this] { Executar([this] { MoverSelecionados(true); }); });

    // The order matters: the data module provides the dataset, and the grid columns looked up
    // further down are there only after SetDataSet.
    FExtrato = TCustomDM::Criar<TDmExtratoConta>(this);
    SetDataSet(FExtrato->cdsExtratoConta);
    GridView->DataController()->SetKeyFieldNames(u"ID"_s);
    GridView->OptionsSelection.MultiSelect = true;
    // The order of the rows carries meaning here, since a balance belongs with the movements
    // around it; sorting, grouping or filtering by column would pull them apart.
    GridView->OptionsCustomize.ColumnSorting = false;
    GridView->OptionsCustomize.ColumnGrouping = false;
    GridView->OptionsCustomize.ColumnFiltering = false;
    GridView->OptionsView.GroupByBox = false;

    // The view "Padrão": closed mark, date, person, CPF/CNPJ, description, payment and amount; the
    // number and the document stay offered.
    const char* const padrao[] = {"FECHADO", "DATA", "PESSOA_NOME", "CPFCNPJ", "DESCRICAO", "INFORMACOES", "VALOR"};
    // With a line number column, index 0 is left to it and FECHADO goes to 1, DATA to 2; without
    // one they go to 0 and 1. A field with no column uses up no position.
    int posicao = 0;
    for (const char* nome : padrao)
        if (TGridColumn* c = GridView->GetColumnByFieldName(QString::fromLatin1(nome)))
            c->SetIndex(GridViewColumnNumeroLinha ? ++posicao : posicao++);
    for (const char* nome : {"NUMERO", "DOCUMENTO"})
        if (TGridColumn* c = GridView->GetColumnByFieldName(QString::fromLatin1(nome)))
            c->SetVisible(false);
    if (TGridColumn* c = GridView->GetColumnByFieldName(u"CPFCNPJ"_s))
        c->SetMinWidth(130);
    // Room for the amount on a common screen: the long texts do not take the whole row.
    for (const auto& [nome, largura] : {std::pair{"PESSOA_NOME", 200}, std::pair{"DESCRICAO", 300},
                                        std::pair{"INFORMACOES", 220}, std::pair{"VALOR", 120}})
        if (TGridColumn* c = GridView->GetColumnByFieldName(QString::fromLatin1(nome)))
            c->SetWidth(largura);
    GridViewColumnFechado = GridView->GetColumnByFieldName(u"FECHADO"_s);
    if (GridViewColumnFechado) {
        GridViewColumnFechado->setObjectName(u"GridViewColumnFechado"_s);
        GridViewColumnFechado->SetMinWidth(100);
        GridViewColumnFechado->SetProperties(new TEditItemFechado(GridViewColumnFechado));
    }
    if (TGridColumn* data = GridView->GetColumnByFieldName(u"DATA"_s))
        data->SetMinWidth(100);
    GridViewColumnValor = GridView->GetColumnByFieldName(u"VALOR"_s);
    if (GridViewColumnValor) {
        GridViewColumnValor->setObjectName(u"GridViewColumnValor"_s);
        GridViewColumnValor->SetMinWidth(110);
        TGridSummary& sumario = GridView->DataController()->Summary();
        // Adds the flag to the options already set instead of replacing them.
        sumario.SetOptions(sumario.Options() | soMultipleSelectedRecords);
        TGridSummaryItem* rodape = sumario.AddFooterSummaryItem(GridViewColumnValor, skSum);
        // Balance rows count as zero, as they already contain the movements. A balance of 1.000,00
        // with movements of 200,00 and -50,00 gives a footer of 150,00.
        rodape->OnGetRecordValue = [this](int Registro, QVariant& Valor) {
            Valor = QVariant::fromValue(saldoNoRegistro(Registro) ? Currency() : TGridValores::Moeda(Valor));
        };
    }
    GridView->OnCellClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn* c, bool& handled) {
        // Only the closed mark of a balance row is taken over; other clicks keep the grid's normal
        // handling.
        if (!r.IsData() || c != GridViewColumnFechado || !saldoNoRegistro(r.RecordIndex))
            return;
        handled = true;
        // The focus moves first because AlternarFechamento reads the current record, which must be
        // the day that was clicked.
        GridView->DataController()->SetFocusedRecordIndex(r.RecordIndex);
        Executar([this] { AlternarFechamento(); });
    };
    TConfiguradorLookupComboBoxConta::ConfigurarPorPermissao(ComboConta, TTipoConta::tcCorrenteCaixa, ocComboListaFixa,
                                                             QString::fromLatin1(ModuleIDExtratoConta));
}

TFormExtratoConta::~TFormExtratoConta() = default;

// Only stores the account. DoAfterShow puts it in the combo and searches, so it has to be set
// before the form is shown.
void TFormExtratoConta::SelecionarConta(const QString& ContaID) { FContaSelecionadaID = ContaID; }

bool TFormExtratoConta::saldoNoRegistro(int RecordIndex) const
{
    return !extVazio(GridView->DataController()->Value(RecordIndex, FExtrato->FECHADO));
}

bool TFormExtratoConta::transferenciaNoRegistro(int RecordIndex) const
{
    // The balance test is needed as well, so that a balance row with no finance entry is not taken
    // for a transfer.
    return !saldoNoRegistro(RecordIndex) && extVazio(GridView->DataController()->Value(RecordIndex, FExtrato->FINANCEIRO_ID));
}

void TFormExtratoConta::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    // Both ends are included, so the default covers 8 dates: on the 15th it runs from the 8th to
    // the 15th.
    const QDate hoje = QDate::currentDate();
    Periodo->SetDataInicio(hoje.addDays(-7));
    Periodo->SetDataFim(hoje);
}

void TFormExtratoConta::ValidarFiltros()
{
    TFormBaseConsultaGrid::ValidarFiltros();
    if (ComboConta->Value().isNull() || ComboConta->Value().toString().isEmpty())
        throw EValidationError(u"Selecione uma conta!"_s, ComboConta);
    // The period is checked on its own before its length is measured from the two dates.
    Periodo->Validar(false);
    // daysTo gives the difference and not the number of dates: from the 1st to the 11th is 10. A
    // difference equal to MaximoDias still passes.
    if (Periodo->DataInicio().daysTo(Periodo->DataFim()) > MaximoDias)
        throw EValidationError(u"O período não pode ser superior a %1 dias."_s.arg(MaximoDias),
                               static_cast<QObject*>(Periodo->EditFim));
}

void TFormExtratoConta::AdicionarCondicoes()
{
    TFormBaseConsultaGrid::AdicionarCondicoes();
    DataSet()->setLimit(-1);
    // Keeps the account that was searched. If the combo is changed without a new search, closing a
    // day still applies to the account whose rows are shown.
    FContaID = ComboConta->Value().toString();
    FExtrato->AdicionarCondicoes(FContaID, Periodo->DataInicio(), Periodo->DataFim());
}

void TFormExtratoConta::DoAfterShow()
{
    TFormBaseConsultaGrid::DoAfterShow();
    if (FContaSelecionadaID.isEmpty())
        return;
    ComboConta->setValue(FContaSelecionadaID);
    // Cleared before the search, so showing the form again does not repeat it, even when the
    // search fails.
    FContaSelecionadaID.clear();
    Executar([this] { ActionPesquisarExecute(); });
}

void TFormExtratoConta::AlternarFechamento()
{
    TDmExtratoConta& e = *FExtrato;
    // PossuiRegistro comes first, so the record's kind is asked only when there is a record.
    // Movement rows are ignored without a message.
    if (!PossuiRegistro() || !e.IsSaldo())
        return;
    const bool fechado = e.FECHADO->AsString() == u"1"_s;
    if (!TPergunta::Perguntar(u"Confirma %1 do caixa deste dia?"_s.arg(fechado ? u"a reabertura"_s : u"o fechamento"_s)))
        return;
    // FECHADO "1" means the day is closed, so the action is the opposite of the current state, and
    // the question above names that action.
    if (fechado)
        e.ReabrirCaixa(FContaID);
    else
        e.FecharCaixa(FContaID);
}

void TFormExtratoConta::MoverSelecionados(bool DiaAnterior)
{
    // Does not test the kind of row itself: ActionListUpdate shows the two move actions only for a
    // selection free of balances and transfers.
    ExecutarComRegistrosSelecionados(
        GridView, [this, DiaAnterior] {
            if (DiaAnterior)
                FExtrato->MoverParaDiaAnterior();
            else
                FExtrato->MoverParaProximoDia();
        },
        orsSomenteSelecionados);
}

void TFormExtratoConta::Editar()
{
    TDmExtratoConta& e = *FExtrato;
    if (!PossuiRegistro() || e.IsSaldo())
        return;
    bool alterado = false;
    // A transfer has no finance entry to open, so it gets its own editor by movement id. Other
    // movements open their finance entry, positioned at the movement.
    if (e.IsTransferencia()) {
        alterado = TFormTransferencia::Editar(e.CONTA_MOVIMENTO_ID->AsString());
    } else {
        TFinanceiroModule* modulo = TFinanceiroModule::Instancia();
        // Instancia is null until the modules are registered; the user gets a message here instead
        // of an action that does nothing.
        if (!modulo)
            throw EValidationError(u"O módulo de contas a pagar e receber não está disponível."_s);
        alterado = modulo->EditarMovimentacao(e.FINANCEIRO_ID->AsString(), e.CONTA_MOVIMENTO_ID->AsString());
    }
    // The rows are reloaded only when the editor reports a saved change; a cancelled edit leaves
    // the list alone.
    if (alterado)
        e.cdsExtratoConta->Refresh();
}

void TFormExtratoConta::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    // Editar returns quietly on a balance row, so opening one has no effect beyond the base's.
    Editar();
}

void TFormExtratoConta::Excluir()
{
    TDmExtratoConta& e = *FExtrato;
    if (!PossuiRegistro() || e.IsSaldo())
        return;
    // A transfer is deleted after a plain confirmation. Any other movement belongs to a finance
    // entry, so the question warns that the settlement goes too, and the method called is a
    // different one.
    if (e.IsTransferencia()) {
        if (TPergunta::Perguntar(u"Confirma exclusão deste registro?"_s))
            e.ExcluirTransferencia();
        return;
    }
    if (TPergunta::Perguntar(u"Essa conta já está liquidada.\r\n\r\nDeseja remover a liquidação e excluir?"_s,
                             u"Remover liquidação e excluir"_s, u"Cancelar"_s, ipAviso, bpNao))
        e.ExcluirFinanceiro();
}

Currency TFormExtratoConta::SomaSelecionados() const
{
    Currency soma;
    TGridDataController* dc = GridView->DataController();
    for (const int r : dc->SelectedRecordIndexes()) {
        // Follows the footer's rule: selecting a balance of 1.000,00 and a movement of -50,00
        // gives -50,00. With nothing selected the sum is zero.
        if (!saldoNoRegistro(r))
            soma += TGridValores::Moeda(dc->Value(r, FExtrato->VALOR));
    }
    return soma;
}

void TFormExtratoConta::ActionListUpdate()
{
    TFormBaseConsultaGrid::ActionListUpdate();
    TGridDataController* dc = GridView->DataController();
    const std::vector<int> registros = dc->SelectedRecordIndexes();
    const int selecionados = int(registros.size());
    // Becomes true only when the selection is exactly one movement; two movements, or a single
    // balance row, leave editing and deleting disabled.
    bool umMovimento = false;
    // Starts true for a selection that is not empty, and one balance or transfer turns it off.
    // Three payments can be moved; the same three with a transfer cannot. A transfer alone can
    // still be edited or deleted.
    bool moverPermitido = selecionados > 0;
    for (const int r : registros) {
        if (saldoNoRegistro(r) || transferenciaNoRegistro(r))
            moverPermitido = false;
        if (selecionados == 1)
            umMovimento = !saldoNoRegistro(r);
    }
    ActionEditar->setEnabled(umMovimento);
    ActionExcluir->setEnabled(umMovimento);
    ActionMoverProximoDia->setVisible(moverPermitido);
    ActionMoverDiaAnterior->setVisible(moverPermitido);
}

void TFormExtratoConta::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                      TGridColumn* AItem, const TGridStyle*& AStyle)
{
    if (ARecord.IsData()) {
        const Currency valor = TGridValores::Moeda(GridView->DataController()->Value(ARecord.RecordIndex, FExtrato->VALOR));
        const TDmRepositorioDx& r = TDmRepositorioDx::Instance();
        // Balances are bold, and red as well when negative; movements are red when negative and
        // never bold. An amount of exactly zero is not red.
        if (saldoNoRegistro(ARecord.RecordIndex))
            AStyle = valor < Currency() ? &r.cxStyleVermelhoNegrito : &r.cxStyleNegrito;
        else if (valor < Currency())
            AStyle = &r.cxStyleVermelho;
    }
    // The base is asked only when no style has been set yet, as for a movement of zero or more, so
    // it cannot override the colours chosen above.
    if (!AStyle)
        TFormBaseConsultaGrid::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
}
