// The entry editor's settling: the movements tab, the settlement date and the balance a partial
// payment leaves.
#include "finance/ui/FormFinanceiroMan.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetView.h"
#include "data/ValidationError.h"
#include "finance/ConfiguracaoFaturaFornecedorAutomatica.h"
#include "finance/FaturaItemDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/SaldoPendenteFaturaCliente.h"
#include "finance/SaldoPendenteFaturaFornecedor.h"
#include "finance/ui/ConfiguradorLookupComboBoxConta.h"
#include "finance/ui/FinanceiroModule.h"
#include "finance/ui/FormSaldoPendentePagamento.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/FormBaseCore.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/Grid.h"
#include "forms/ui/cxGridUtils.h"
#include "forms/ui/HintUtils.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "shell/FiltroRegistrosGrid.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString TituloLiquidacaoParcial = u"Liquidação parcial de Fatura.\r\n\r\n%1"_s;
const QString SaldoProximaFatura = u"O saldo será movido para a próxima fatura."_s;

} // namespace

// GridMovimentacoes, DateLiquidacao and MemoObservacoes must exist before this runs. Only layout,
// options and handlers are set here; the accounts, the column view, the pending filter and the
// footer sum come from configurarContasMovimentacao.
void TFormFinanceiroMan::criarMovimentacoes(QWidget* Pagina)
{
    auto* coluna = new QVBoxLayout(Pagina);
    auto* linha = new QFormLayout;
    ComboContaMovimentacao = new TLookupComboBox(Pagina);
    ComboContaMovimentacao->setObjectName(u"ComboContaMovimentacao"_s);
    linha->addRow(u"Selecione a conta:"_s, ComboContaMovimentacao);
    coluna->addLayout(linha);
    coluna->addWidget(GridMovimentacoes, 1);
    GridViewMovimentacoes->OptionsView.Footer = true;
    GridViewMovimentacoes->OptionsSelection.MultiSelect = true;
    GridViewMovimentacoes->OptionsBehavior.IncSearch = true;
    GridViewMovimentacoes->OptionsCustomize.ColumnFiltering = false;
    auto* saldo = new QFormLayout;
    LabelSaldo = new QLabel(Pagina);
    LabelSaldo->setObjectName(u"LabelSaldo"_s);
    saldo->addRow(u"Saldo:"_s, LabelSaldo);
    coluna->addLayout(saldo);

    ActionAbrirFatura = new QAction(u"Abrir Fatura"_s, GridMovimentacoes);
    ActionAbrirFatura->setObjectName(u"ActionAbrirFatura"_s);
    // With ActionsContextMenu, Qt builds the right-click menu from the widget's own actions, so
    // ActionAbrirFatura has to be added to the grid itself.
    GridMovimentacoes->setContextMenuPolicy(Qt::ActionsContextMenu);
    GridMovimentacoes->addAction(ActionAbrirFatura);
    connect(ActionAbrirFatura, &QAction::triggered, this, [this] { executar([this] { AbrirFaturaCartao(); }); });
    connect(ComboContaMovimentacao, &TLookupComboBox::valueChanged, this, [this] {
        const QVariant conta = ComboContaMovimentacao->Value();
        if (!conta.isNull() && conta.isValid())
            executar([this, conta] { ContaMovimentacaoEscolhida(conta); });
    });
    GridViewMovimentacoes->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo&, TGridColumn*, bool& tratado) {
        tratado = true;
        executar([this] { EditarMovimentacao(); });
    };
    // A date picked in the calendar is committed first; then the notes take the focus.
    DateLiquidacao->setCalendarPopup(true);
    const auto focarObservacoes = [this] { MemoObservacoes->setFocus(); };
    // calendarWidget() gives null unless the calendar popup is on, so setCalendarPopup comes
    // first. The queued connection moves the focus only after Qt has finished handling the click.
    connect(DateLiquidacao->calendarWidget(), &QCalendarWidget::clicked, this, focarObservacoes, Qt::QueuedConnection);
    connect(DateLiquidacao->calendarWidget(), &QCalendarWidget::activated, this, focarObservacoes, Qt::QueuedConnection);
}

// Can run again for the same form: the accounts and the column view are redone when their data
// allows, while the filter and the footer sum are created once, or they would pile up. Parts that
// need grid columns are skipped while there are none and picked up by a later call.
void TFormFinanceiroMan::configurarContasMovimentacao()
{
    TDmFinanceiro& f = *FFinanceiro;
    const QString empresa = f.EMPRESA_ID->AsString();
    if (!empresa.isEmpty())
        TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresa(ComboContaMovimentacao, TTipoConta::tcTodos,
                                                               ocComboListaFixa, empresa);
    // The combo only triggers the adding of a movement, so it starts empty; the blocker keeps this
    // reset from reaching the valueChanged handler.
    QSignalBlocker bloqueio(ComboContaMovimentacao);
    ComboContaMovimentacao->setValue(QVariant());
    TQueryDataSet& movimentos = *f.Movimentacoes()->cds;
    if (movimentos.Active() && GridViewMovimentacoes->ColumnCount() > 0) {
        // The exchange columns only when a movement is in another currency than the entry.
        const bool cambio = f.Movimentacoes()->TemMovimentacaoComMoedaDiferente();
        if (TQueryDataSetView* visao = movimentos.GetViewByName(cambio ? u"Padrão Com Câmbio"_s : u"Padrão Sem Câmbio"_s)) {
            movimentos.setCurrentView(visao);
            ConfigurarColunasPelaVisao(GridViewMovimentacoes);
        }
    }
    if (!FFiltroMovimentacoesPendentes && GridViewMovimentacoes->ColumnCount() > 0)
        if (TGridColumn* data = GridViewMovimentacoes->GetColumnByFieldName(u"DATA"_s)) {
            // Pending movements (no date yet) stay out of the list.
            FFiltroMovimentacoesPendentes =
                new TFiltroRegistrosGrid(this, GridViewMovimentacoes, data, QVariant(), foNonBlanks);
            FFiltroMovimentacoesPendentes->OnStatusDoFiltro = [] { return false; };
            FFiltroMovimentacoesPendentes->Ocultar();
        }
    if (GridViewMovimentacoes->DataController()->Summary().FooterSummaryItemCount() == 0)
        if (TGridColumn* valor = GridViewMovimentacoes->GetColumnByFieldName(u"VALOR_ORIGEM_ABSOLUTO"_s))
            GridViewMovimentacoes->DataController()->Summary().AddFooterSummaryItem(valor, skSum);
}

// LIQUIDACAO alone decides the layout: with a date the movements tab shows and the ComboConta row
// goes, without one it is the reverse. The invoice action follows the dataset's current movement,
// whose field is read only after the tests for an open, non-empty dataset.
void TFormFinanceiroMan::AtualizarVisibilidadeMovimentacoes()
{
    if (!FFinanceiro)
        return;
    TDmFinanceiro& f = *FFinanceiro;
    const bool liquidado = !f.LIQUIDACAO->IsNull();
    TabGroup->setTabVisible(TabGroup->indexOf(TabMovimentacoes), liquidado);
    FLayoutEsquerda->setRowVisible(ComboConta, !liquidado);
    TDmFinanceiroContaMovimento& m = *f.Movimentacoes();
    ActionAbrirFatura->setVisible(m.cds->Active() && !m.cds->IsEmpty() && !m.FATURA_CARTAO_ID->IsNull());
}

// The label is plain text, so the methods that add, cancel or edit a movement call this
// afterwards. Under a Brazilian locale 1234.5 reads 1234,50; the double serves the display only.
void TFormFinanceiroMan::AtualizarSaldo()
{
    if (!FFinanceiro)
        return;
    // Fixed notation, no thousands separator, the user's decimal separator.
    const Currency saldo = FFinanceiro->GetSaldoPagamento();
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    LabelSaldo->setText(local.toString(saldo.toDouble(), 'f', 2));
}

// ---- new and edited movements ------------------------------------------------------------------

void TFormFinanceiroMan::ContaMovimentacaoEscolhida(const QVariant& ContaID)
{
    if (ContaID.isNull() || !ContaID.isValid())
        return;
    THintUtils::CloseHint();
    // Runs after success, cancel and error alike, so the same account can be picked again for
    // another movement. The blocker stops the reset from starting a new round.
    const auto limpar = [this] {
        QSignalBlocker bloqueio(ComboContaMovimentacao);
        ComboContaMovimentacao->setValue(QVariant());
    };
    try {
        AdicionarMovimentacao(ContaID.toString());
    } catch (...) {
        limpar();
        throw;
    }
    limpar();
}

// Opens the form named by ClasseFormPagamento, looked up in the registry at run time, on the
// entry's own movements dataset. Callers read the result as confirmed or not. A class that is
// unregistered or is no TFormBaseEditDx raises EValidationError.
bool TFormFinanceiroMan::abrirFormPagamento(bool Novo)
{
    const QString nome = QString::fromLatin1(ClasseFormPagamento);
    const QMetaObject* classe = TAppRegistry::Instance().FindClassByName(nome);
    if (!classe)
        throw EValidationError(u"Classe %1 não registrada."_s.arg(nome));
    // The unique_ptr stays the owner even after the form gets a Qt parent: deleting it on return
    // also removes it from this window's children, so it is not deleted twice.
    std::unique_ptr<QObject> objeto(TFormBaseCore::Criar(*classe));
    auto* form = qobject_cast<TFormBaseEditDx*>(objeto.get());
    if (!form)
        throw EValidationError(u"Classe %1 não registrada."_s.arg(nome));
    // Setting the parent alone would reset the window flags and embed the form; Qt::Window keeps
    // it a window of its own.
    form->setParent(this, form->windowFlags() | Qt::Window);
    TQueryDataSet* movimentos = FFinanceiro->Movimentacoes()->cds;
    // The entry saves the movement with itself: the form applies nothing.
    return Novo ? form->NovoRegistro(movimentos, false, false) : form->EditarRegistro(movimentos, false);
}

// True means the user confirmed the movement. On cancel the open row is dropped, and the date too
// if no movement is left: cancelling the first one empties LIQUIDACAO and hides the tab,
// cancelling a second one leaves both as they were.
bool TFormFinanceiroMan::AdicionarMovimentacao(const QString& ContaID)
{
    TDmFinanceiro& f = *FFinanceiro;
    TQueryDataSet& movimentos = *f.Movimentacoes()->cds;
    // While this is set, liquidacaoAlterada stops after updating the tab, so a date change during
    // the adding starts no second movement. Every way out must reset it, or later date changes
    // would add nothing.
    FAdicionandoMovimentacao = true;
    bool ok = false;
    try {
        f.AdicionarMovimentacao(ContaID, f.FORMA_PAGAMENTO_ID->AsString());
        ok = abrirFormPagamento(true);
    } catch (...) {
        FAdicionandoMovimentacao = false;
        // The failure may come before the row was inserted or after it was posted, so the state is
        // checked before cancelling.
        if (movimentos.State() == TDataSetState::dsInsert)
            movimentos.Cancel();
        throw;
    }
    FAdicionandoMovimentacao = false;
    if (ok) {
        AtualizarSaldo();
        return true;
    }
    // Only the cancelled movement goes: the ones already confirmed in their own form stay, and
    // the settlement date with them.
    if (movimentos.State() == TDataSetState::dsInsert || movimentos.State() == TDataSetState::dsEdit)
        movimentos.Cancel();
    if (!f.Movimentacoes()->ExisteMovimentacao())
        TDataSetHelper::DefinirValorSemEventos({f.LIQUIDACAO}, QVariant());
    AtualizarVisibilidadeMovimentacoes();
    AtualizarSaldo();
    return false;
}

void TFormFinanceiroMan::EditarMovimentacao()
{
    TQueryDataSet& movimentos = *FFinanceiro->Movimentacoes()->cds;
    if (!movimentos.Active() || movimentos.IsEmpty())
        return;
    TGridDataController* dc = GridViewMovimentacoes->DataController();
    const int r = dc->FocusedRecordIndex();
    // The grid's focused row and the dataset's current record are separate positions, so the
    // record is located by key before the form opens on the dataset. With no focused row or no
    // key, the current record is edited.
    if (r >= 0) {
        const QVariant chave = dc->Value(r, FFinanceiro->Movimentacoes()->CONTA_MOVIMENTO_ID);
        if (!chave.isNull())
            movimentos.LocateRecordByPk(chave.toString());
    }
    if (abrirFormPagamento(false))
        AtualizarSaldo();
}

void TFormFinanceiroMan::AbrirFaturaCartao()
{
    const QString fatura = FFinanceiro->Movimentacoes()->FATURA_CARTAO_ID->AsString();
    if (fatura.isEmpty())
        return;
    if (TFinanceiroModule* modulo = TFinanceiroModule::Instancia())
        modulo->Editar(fatura);
}

// Refuses a further movement once the payments cover the entry: with VALOR_FINAL at 100.00,
// payments of 60.00 pass and 100.00 throws. The check is skipped when the settlement date was
// changed in this edit or filled on an entry still being inserted.
void TFormFinanceiroMan::validarNovaMovimentacao()
{
    TDmFinanceiro& f = *FFinanceiro;
    TDmFinanceiroContaMovimento& m = *f.Movimentacoes();
    const bool preenchidaNestaEdicao =
        TFieldHelper::Alterado(*f.LIQUIDACAO) ||
        (f.cdsFinanceiro->State() == TDataSetState::dsInsert && !f.LIQUIDACAO->IsNull());
    if (!preenchidaNestaEdicao && m.ExisteMovimentacao() &&
        m.ValorAdicionadoPagamentos() >= f.VALOR_FINAL->AsCurrency())
        throw EValidationError(u"Não é possível adicionar movimentações em um lançamento liquidado."_s);
}

// ---- the settlement date ------------------------------------------------------------------------

void TFormFinanceiroMan::validarLiquidacao()
{
    TDmFinanceiro& f = *FFinanceiro;
    if (!f.LIQUIDACAO->IsNull() || !f.Movimentacoes()->ExisteMovimentacao())
        return;
    // The answer is stored either way, so a refusal also withdraws a permission given earlier. The
    // movements themselves are not removed in this method.
    f.setPermitirAlterarLiquidacao(
        TPergunta::Perguntar(u"É necessário remover todas as movimentações. Confirma?"_s));
}

// The visibility update has to come first, because the choice of tab reads what it has just set.
// After that either a movement is added or, when none is due, the user may be told about the state
// of the boleto.
void TFormFinanceiroMan::liquidacaoAlterada()
{
    TDmFinanceiro& f = *FFinanceiro;
    AtualizarVisibilidadeMovimentacoes();
    if (TabGroup->isTabVisible(TabGroup->indexOf(TabMovimentacoes)))
        TabGroup->setCurrentWidget(TabMovimentacoes);
    if (FAdicionandoMovimentacao)
        return;
    if (f.DeveAdicionarMovimentacao()) {
        if (!f.CONTA_ID->IsNull())
            AdicionarMovimentacao(f.CONTA_ID->AsString());
        // The date is read again because a cancelled AdicionarMovimentacao clears it when no
        // movement is left. The hint therefore appears only when a date stands without movements,
        // for example when the entry has no CONTA_ID.
        if (!f.LIQUIDACAO->IsNull() && !f.Movimentacoes()->ExisteMovimentacao()) {
            THintUtils::MostrarInformacao(ComboContaMovimentacao, u"Informe as movimentações."_s);
            ComboContaMovimentacao->setFocus();
        }
        return;
    }
    const int situacao = f.COBRANCA_SITUACAO->AsInteger();
    const QString titulo = u"O boleto deste lançamento está em processo de baixa ou já foi baixado"_s;
    const QString detalhe = u"Para emitir um novo boleto, aguarde a situação da cobrança ficar como \"Baixado\" e "
                            u"clique no botão %1 no rodapé do lançamento."_s;
    // Decides which button the message names. With fintech true, 6 and 7 both name Reemitir
    // Boleto; otherwise 7 names Reenviar Remessa and 6 gives no message.
    const bool fintech = !f.CONTA_BOLETO_ID->IsNull() && f.IsContaCobrancaFintech();
    if (fintech && (situacao == 6 || situacao == 7))
        TMensagem::Informacao(titulo, detalhe.arg(u"Reemitir Boleto"_s));
    else if (situacao == 7)
        TMensagem::Informacao(titulo, detalhe.arg(u"Reenviar Remessa"_s));
}

// ---- partial settlement -------------------------------------------------------------------------

void TFormFinanceiroMan::registrarLiquidacaoParcial()
{
    GetAnalytics().TrackEvent(u"Liquidação Parcial"_s, windowTitle());
}

// The kinds of invoice are tested in order and the first match wins; when IsFaturaFornecedorCVC is
// true the first three branches are skipped and the dialog decides. A refusal in any branch throws
// EAbort, so the balance is not moved, no event is tracked and the page stays as it was.
void TFormFinanceiroMan::TratarSaldoPendente()
{
    if (!FFinanceiro)
        return;
    TDmFinanceiro& f = *FFinanceiro;
    if (!f.IsFaturaFornecedorCVC() && f.IsFaturaFornecedor()) {
        const QString destino = TConfiguracaoFaturaFornecedorAutomatica::Habilitada()
                                    ? SaldoProximaFatura
                                    : u"O saldo ficará em aberto para ser faturado novamente."_s;
        if (!TPergunta::Perguntar(TituloLiquidacaoParcial.arg(destino), u"Continuar"_s))
            throw EAbort(QString());
        TSaldoPendenteFaturaFornecedor::Executar(f);
        registrarLiquidacaoParcial();
    } else if (!f.IsFaturaFornecedorCVC() && f.IsFaturaClienteAutomatica()) {
        // Comes before the question, so a payment it rejects is not put to the user for
        // confirmation.
        f.ValidarPagamentoSuperiorAoTotalLancamento();
        if (!TPergunta::Perguntar(TituloLiquidacaoParcial.arg(SaldoProximaFatura), u"Continuar"_s))
            throw EAbort(QString());
        // The item handlers would send each apportioned value to the web API on its own.
        TDmFaturaItemClient& itens = *f.FaturaItem();
        // std::exchange empties both handlers and keeps the old ones, which go back on success and
        // on error alike. A path that missed this would leave later changes to the invoice items
        // without their handlers.
        auto valor = std::exchange(itens.OnValorChange, nullptr);
        auto centro = std::exchange(itens.OnCentroCustoChange, nullptr);
        try {
            TSaldoPendenteFaturaCliente::Executar(f);
        } catch (...) {
            itens.OnValorChange = std::move(valor);
            itens.OnCentroCustoChange = std::move(centro);
            throw;
        }
        itens.OnValorChange = std::move(valor);
        itens.OnCentroCustoChange = std::move(centro);
        registrarLiquidacaoParcial();
    } else if (!f.IsFaturaFornecedorCVC() && f.IsFaturaCartao()) {
        if (!TPergunta::Perguntar(u"O saldo pendente será lançado na próxima fatura. Continuar?"_s))
            throw EAbort(QString());
        f.LancarSaldoProximaFaturaCartao();
        registrarLiquidacaoParcial();
    } else {
        if (!FFormSaldo)
            FFormSaldo = TFormBaseCore::Criar<TFormSaldoPendentePagamento>(this, f);
        if (FFormSaldo->exec() != QDialog::Accepted)
            throw EAbort(QString());
        // The dialog can be accepted with another status; only spParcialGerar is tracked as a
        // partial settlement.
        if (f.STATUS_PAGAMENTO->AsInteger() == spParcialGerar)
            registrarLiquidacaoParcial();
    }
    cxPageControl()->setCurrentWidget(cxTabSheetDetalhes());
}
