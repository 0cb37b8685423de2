// The invoice operations of the entry editor: closing and reopening a client invoice, the web
// API's questions on a settled or closed invoice, moving, reprocessing and billing items ad hoc,
// conference from a file, stepping between invoices and moving card charges between card invoices.
#include "finance/ui/FormFinanceiroMan.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/CursorEspera.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ShellUtils.h"
#include "data/ValidationError.h"
#include "finance/ControleFatura.h"
#include "finance/FaturaItemDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroConsts.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ZinvoApiFaturaFornecedorConferencia.h"
#include "finance/ui/DataDestinoFaturaItensForm.h"
#include "finance/ui/FinanceiroModule.h"
#include "forms/FormatoNumero.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/Grid.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Exception.h"
#include "platform/Field.h"

#include <QAction>
#include <QFormLayout>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Clicks of the warning label.
class TCliqueAviso : public QObject
{
public:
    // Passing the label as QObject parent makes it the owner, so the filter lives exactly as long
    // as the widget it watches and the creator keeps no pointer.
    TCliqueAviso(QLabel* Label, std::function<void()> Acao) : QObject(Label), m_acao(std::move(Acao))
    {
        Label->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            m_acao();
        // Returning false lets the label go on handling the event itself; the filter only listens.
        return false;
    }

private:
    std::function<void()> m_acao;
};

// Warning question shared by the closing and reopening steps. Cancel is the default button, so an
// absent-minded Enter does not confirm the change.
bool perguntarAviso(const QString& Titulo, const QString& Texto, const QString& BotaoSim)
{
    TInfoPergunta info;
    info.Titulo = Titulo;
    info.Texto = Texto;
    info.BotaoSim = BotaoSim;
    info.BotaoNao = u"Cancelar"_s;
    info.BotaoPadrao = bpNao;
    info.Icone = ipAviso;
    return TPergunta::Perguntar(info);
}

} // namespace

// An instance set on the form takes precedence over the global one, so the calls in this file go
// through here rather than to GetAnalytics directly.
TAnalytics& TFormFinanceiroMan::analytics() const { return FAnalytics ? *FAnalytics : GetAnalytics(); }

// ---- wiring ---------------------------------------------------------------------------------------

void TFormFinanceiroMan::configurarFaturaEventos()
{
    // This reference serves only the wiring. The handlers run later and read FFinanceiro again,
    // returning early when it is null, so do not capture f in them.
    TDmFinanceiro& f = *FFinanceiro;
    f.OnFaturaFechadaAtualizada = [this] {
        if (!FFinanceiro)
            return;
        TDmFinanceiro& d = *FFinanceiro;
        const bool fechada = d.FATURA_FECHADA->AsBoolean();
        LabelSituacao->setText(fechada ? u"Fechada"_s : u"Aberta"_s);
        // The number row stays hidden while the invoice has no number, instead of showing an empty
        // field.
        FLayoutDireita->setRowVisible(EditFaturaNumero, !d.FATURA_NUMERO->IsNull());
        AtualizarLabelsNavegacao();
        // The two buttons exclude each other: an open client invoice offers closing, a closed one
        // reopening, and other kinds of entry show neither.
        ButtonFecharFatura->setVisible(d.IsFaturaCliente() && !fechada);
        ButtonReabrirFatura->setVisible(d.IsFaturaCliente() && fechada);
        analytics().TrackEvent(fechada ? u"Fatura Cliente Fechada"_s : u"Fatura Cliente Reaberta"_s, windowTitle());
    };
    f.OnFaturaInvalidaChanged = [this] {
        if (FFinanceiro)
            AtualizarAviso();
    };
    // A movement change refreshes the form just as a load does, but only for client and supplier
    // invoices.
    f.OnMovimentoChanged = [this] {
        if (FFinanceiro && FFinanceiro->IsFaturaClienteFornecedor())
            aposCarregarFatura();
    };
    TFaturaNavegacao& nav = FControleFatura->Navegacao();
    nav.OnDirecoesDisponiveisAtualizadas = [this](const TFaturaMovimentacaoDirecoes& d) {
        ButtonFaturaAnterior->setEnabled(d.contains(TFaturaMovimentacaoDirecao::fdPrevious));
        ButtonProximaFatura->setEnabled(d.contains(TFaturaMovimentacaoDirecao::fdNext));
    };
    nav.OnFaturaCarregada = [this] {
        if (FFinanceiro)
            aposCarregarFatura();
    };
    TFaturaAlteracaoItens& alt = FControleFatura->AlteracaoItens();
    alt.OnFaturaSemItens = [this] { FaturaSemItens(); };
    // Both answers return a bool: false when the user cancels or the needed change could not be
    // made, true when the obstacle is dealt with.
    alt.SetOnFaturaLiquidada([this] { return RespostaFaturaLiquidada(); });
    alt.SetOnFaturaFechada([this] { return RespostaFaturaFechada(); });
}

void TFormFinanceiroMan::criarMenuItensFatura()
{
    // Builds one menu action and stores it through the reference. The two flags are captured by
    // value because the click comes long after this helper has returned; they select direction and
    // scope in MoverItemCartao.
    const auto acao = [this](QAction*& a, const char* texto, bool Proxima, bool Parcelas) {
        a = new QAction(QString::fromUtf8(texto), this);
        connect(a, &QAction::triggered, this,
                [this, Proxima, Parcelas] { executar([=, this] { MoverItemCartao(Proxima, Parcelas); }); });
    };
    acao(ActionMoverCartaoAnterior, "Mover este item para a fatura anterior", false, false);
    acao(ActionMoverCartaoProxima, "Mover este item para a próxima fatura", true, false);
    acao(ActionMoverCartaoParcelasAnterior, "Mover este item e demais parcelas para a fatura anterior", false, true);
    acao(ActionMoverCartaoParcelasProxima, "Mover este item e demais parcelas para a próxima fatura", true, true);
    MenuItensFatura = new QMenu(this);
    MenuItensFatura->setObjectName(u"MenuItensFatura"_s);
    for (QAction* a : {ActionMoverCartaoAnterior, ActionMoverCartaoProxima, ActionMoverCartaoParcelasAnterior,
                       ActionMoverCartaoParcelasProxima})
        MenuItensFatura->addAction(a);
    GridItensFatura->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridItensFatura, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { MenuItensFatura->popup(GridItensFatura->mapToGlobal(p)); });
    GridViewItensFatura->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*, bool& tratado) {
        // On a row without a record, such as a group row, tratado is left as it came; only data
        // rows open the charge.
        if (!r.IsData())
            return;
        tratado = true;
        executar([this] { DetalheCartaoDuploClique(); });
    };
    GridViewItensFatura->OptionsView.Footer = true;
    GridViewItensFatura->Styles.OnGetContentStyle = [this](TGridTableView* v, const TGridRowInfo& r, TGridColumn*,
                                                           const TGridStyle*& estilo) {
        if (!r.IsData() || !FFinanceiro)
            return;
        // Only values strictly below zero turn red: -10.00 gets the style, while 0.00 keeps the
        // one already chosen.
        if (v->DataController()->Value(r.RecordIndex, FFinanceiro->cdsFaturaCartaoDetalhes->FindField(u"VALOR"_s))
                .value<Currency>() < Currency())
            estilo = &TDmRepositorioDx::Instance().cxStyleVermelho;
    };
    connect(ButtonFecharFatura, &QPushButton::clicked, this, [this] { executar([this] { FecharFatura(); }); });
    connect(ButtonReabrirFatura, &QPushButton::clicked, this, [this] { executar([this] { ReabrirFatura(); }); });
    // No delete is needed, since the label owns the filter.
    new TCliqueAviso(LabelAviso, [this] { executar([this] { AvisoClicado(); }); });
}

// What follows a load of the invoice (a reload, a move between invoices, a movement change).
void TFormFinanceiroMan::aposCarregarFatura()
{
    // Refreshes title, colours, visibility and balance for any entry. The item steps below wait
    // for an open item dataset, because passengers, navigation labels and the grid summary are
    // read from it.
    AtualizarTitulo();
    atualizarCores();
    AtualizarVisibilidadeMovimentacoes();
    AtualizarSaldo();
    if (FFinanceiro->FaturaItem()->cds->Active()) {
        RecarregarPassageiros();
        AtualizarLabelsNavegacao();
        // The footer totals were computed for the rows shown before, so they are marked stale here
        // to be worked out again.
        GridViewItens->DataController()->Summary().Invalidar();
    }
}

// ---- closing and reopening ----------------------------------------------------------------------------

void TFormFinanceiroMan::FecharFatura()
{
    if (!perguntarAviso(u"Fechar fatura"_s, u"Bloqueia alterações para que a fatura possa ser enviada ao cliente."_s,
                        u"Fechar Fatura"_s))
        return;
    try {
        FFinanceiro->AtualizarFechamentoFatura(true);
    } catch (...) {
        // The editor goes first: what it shows may no longer be the invoice the server holds.
        SetModalResult(mrCancel);
        throw;
    }
}

void TFormFinanceiroMan::ReabrirFatura()
{
    if (!perguntarAviso(u"Reabrir fatura"_s,
                        u"Permite que a fatura seja alterada.\r\n\r\nSe a fatura já foi enviada ao cliente, considere "
                        "fazer as alterações na próxima fatura."_s,
                        u"Reabrir Fatura"_s))
        return;
    // Unlike closing, an exception here passes straight up and leaves the editor open. The warning
    // is refreshed only after the change has succeeded.
    FFinanceiro->AtualizarFechamentoFatura(false);
    AtualizarAviso();
}

// Asks first and changes the closing state only on a yes. The result tells the caller whether it
// may go on; a failure in the update leaves as an exception, not as false.
bool TFormFinanceiroMan::perguntarEAtualizarFechamento(const QString& Titulo, const QString& Texto,
                                                       const QString& Botao, bool Fechar)
{
    if (!perguntarAviso(Titulo, Texto, Botao))
        return false;
    FFinanceiro->AtualizarFechamentoFatura(Fechar);
    return true;
}

// Guard for operations that need a closed client invoice. It returns true at once for other kinds
// of entry and for an invoice already closed; otherwise the answer to the question decides.
bool TFormFinanceiroMan::ExigirFaturaFechada()
{
    TDmFinanceiro& f = *FFinanceiro;
    if (!f.IsFaturaCliente() || f.FATURA_FECHADA->AsBoolean())
        return true;
    return perguntarEAtualizarFechamento(u"A fatura está aberta"_s,
                                         u"Para realizar esta operação é preciso que esteja fechada.\r\n\r\nFechar a "
                                         "fatura bloqueia alterações para que a fatura possa ser enviada ao cliente."_s,
                                         u"Fechar Fatura"_s, true);
}

bool TFormFinanceiroMan::salvarEExigirFaturaFechada()
{
    // The save has to come first, because closing the invoice blocks further changes to it.
    SalvarEContinuar();
    return exigirFaturaFechadaAposSalvar();
}

bool TFormFinanceiroMan::exigirFaturaFechadaAposSalvar()
{
    // Tested before the reload to spare a trip to the server when there is nothing to close.
    // ExigirFaturaFechada repeats the test on the fresh data, so an invoice closed meanwhile
    // raises no question.
    if (!FFinanceiro->IsFaturaCliente() || FFinanceiro->FATURA_FECHADA->AsBoolean())
        return true;
    // The save left the record's stamp behind the server's: read it again before closing.
    atualizarFaturaDoServidor();
    return ExigirFaturaFechada();
}

// ---- the web API's questions ----------------------------------------------------------------------------

bool TFormFinanceiroMan::RespostaFaturaLiquidada()
{
    TInfoPergunta info;
    info.Texto = u"Esta fatura está liquidada.\r\n\r\nPara realizar esta operação é necessário remover a liquidação."_s;
    info.BotaoSim = u"Remover liquidação e executar ação"_s;
    info.BotaoNao = u"Cancelar"_s;
    info.BotaoPadrao = bpNao;
    if (!TPergunta::Perguntar(info)) {
        // Cancelling also leaves the mode for adding items, since the action that needed the
        // settlement removed will not go on.
        SairModoAdicionarItens();
        return false;
    }
    // The settlement is cleared in the local record first and reaches the server only through
    // ApplyUpdates. If that save fails the answer is false, so the action does not run against an
    // invoice still settled.
    FFinanceiro->RemoverDadosLiquidacao();
    if (!FFinanceiro->ApplyUpdates())
        return false;
    return true;
}

// With the entry shown open, the first call reloads it. If it is still open the answer is true and
// the action may be tried again; a second call in the same operation then returns false, which
// prevents an endless loop. If the reload shows it closed, or it was shown closed from the start,
// the user is asked to reopen it. The flag is cleared in salvarAntesDaAPI.
bool TFormFinanceiroMan::RespostaFaturaFechada()
{
    TDmFinanceiro& f = *FFinanceiro;
    if (!f.FATURA_FECHADA->AsBoolean()) {
        // The entry shows it open: read it again once; a second refusal is the server's word.
        if (FFechadaRespondida)
            return false;
        FFechadaRespondida = true;
        FControleFatura->Navegacao().RecarregarFaturaAtual();
        if (!f.FATURA_FECHADA->AsBoolean())
            return true;
    }
    return perguntarEAtualizarFechamento(u"A fatura está fechada"_s,
                                         u"Para realizar esta operação é preciso que esteja aberta.\r\n\r\nReabrir a "
                                         "fatura permite que a fatura seja alterada. Se a fatura já foi enviada ao "
                                         "cliente, considere fazer as alterações na próxima fatura."_s,
                                         u"Reabrir Fatura"_s, false);
}

// ---- without items, the warning label ----------------------------------------------------------------

void TFormFinanceiroMan::FaturaSemItens()
{
    TMensagem::Informacao(u"Fatura sem itens"_s, u"Essa fatura não contém mais itens, portanto será excluída."_s);
    // Nothing else is saved: the server removes the invoice.
    if (FFinanceiro && FFinanceiro->cdsFinanceiro->State() != TDataSetState::dsBrowse)
        FFinanceiro->cdsFinanceiro->Cancel();
    SetModalResult(mrOk);
}

void TFormFinanceiroMan::verificarFaturaSemItens()
{
    // The dataset must be open before emptiness means anything: a closed one has no rows either,
    // and taking it for empty would announce a deletion.
    if (FFinanceiro && FFinanceiro->FaturaItem()->cds->Active() && FFinanceiro->FaturaItem()->cds->IsEmpty())
        FaturaSemItens();
}

void TFormFinanceiroMan::AtualizarAviso()
{
    if (!FFinanceiro || !FFinanceiro->cdsFinanceiro->Active())
        return;
    TDmFinanceiro& f = *FFinanceiro;
    // The card notice wins over the invalid one, as both share a single label. The hand cursor is
    // removed because this text does not invite a click.
    if (f.IsFaturaCartao()) {
        LabelAviso->setText(u"Esta é uma fatura de cartão. Alguns campos não podem ser alterados."_s);
        LabelAviso->unsetCursor();
        LabelAviso->show();
        return;
    }
    LabelAviso->setText(u"Fatura inválida. Clique aqui para mais informações."_s);
    LabelAviso->setCursor(Qt::PointingHandCursor);
    // Text and cursor are set even when the label ends up hidden; visibility alone follows the
    // invalid flag.
    LabelAviso->setVisible(f.FATURA_INVALIDA->AsBoolean());
}

QString TFormFinanceiroMan::TextoFaturaInvalida() const
{
    TDmFinanceiroCategoriaClient& c = *FFinanceiro->Categorias();
    QString linhas;
    // Lists only the categories added by hand. Each line ends in its own break, so two categories
    // give "- A" and "- B" on separate lines, and the break after %1 in the message becomes a
    // blank line.
    TDataSetHelper::ForEach(*c.cds, [&] {
        if (c.IsCategoriaAdicionada())
            linhas += u"- "_s + c.CATEGORIA_DESCRICAO->AsString() + u"\r\n"_s;
    });
    return u"Esta fatura ficou em um estado inválido pois as seguintes categorias adicionadas manualmente tornam o "
           "valor final negativo:\r\n\r\n%1\r\nPara resolver este problema remova as categorias adicionadas "
           "manualmente ou aguarde que mais vendas sejam adicionadas a esta fatura."_s
        .arg(linhas);
}

void TFormFinanceiroMan::AvisoClicado()
{
    // The label can be clicked whatever text it shows, so the flag is checked again before
    // explaining an invalid invoice.
    if (!FFinanceiro || !FFinanceiro->FATURA_INVALIDA->AsBoolean())
        return;
    TMensagem::Informacao(u"Fatura inválida"_s, TextoFaturaInvalida());
}

// ---- navigation -----------------------------------------------------------------------------------------

void TFormFinanceiroMan::NavegarFatura(bool Proxima)
{
    TDmFinanceiro& f = *FFinanceiro;
    {
        TCursorEspera espera;
        // The selection refers to items of the invoice being left, so it is cleared before the
        // move.
        if (f.FaturaItem()->cds->Active())
            f.FaturaItem()->LimparSelecao();
        FControleFatura->Navegacao().Navegar(Proxima ? TFaturaMovimentacaoDirecao::fdNext
                                                     : TFaturaMovimentacaoDirecao::fdPrevious);
    }
    // From here on the wait cursor is gone and f holds the invoice reached, which may differ in
    // kind or state. Everything that depends on either is therefore worked out again.
    AtualizarValorConferido();
    AtualizarAviso();
    LabelSituacao->setText(f.SituacaoFatura());
    AtualizarLabelsNavegacao();
    GroupNavegacaoItens->setVisible(f.DeveUtilizarNavegacaoEntreFaturas());
    GroupBotoesItens->setVisible(f.DevePermitirMovimentacaoDosItens());
    ButtonFecharFatura->setVisible(f.IsFaturaCliente() && !f.FATURA_FECHADA->AsBoolean());
    ButtonReabrirFatura->setVisible(f.IsFaturaCliente() && f.FATURA_FECHADA->AsBoolean());
    // The mode for adding items belonged to the previous invoice and must not carry over to this
    // one.
    SairModoAdicionarItens();
}

// ---- item operations ---------------------------------------------------------------------------------------

bool TFormFinanceiroMan::salvarAntesDaAPI()
{
    // Each operation starts with the flag cleared, so RespostaFaturaFechada gets its one reload
    // again. An operation that skipped this call could be refused because of an earlier one.
    FFechadaRespondida = false;
    // The web API works on the saved invoice; a failed save must not be acted on and then lost.
    return FFinanceiro->ApplyUpdates();
}

void TFormFinanceiroMan::atualizarFaturaDoServidor()
{
    // Reload before computing the directions, since these enable the previous and next buttons and
    // must reflect the invoice just read.
    FControleFatura->Navegacao().RecarregarFaturaAtual();
    FControleFatura->Navegacao().DefinirDirecoesDisponiveis();
}

void TFormFinanceiroMan::MoverItens()
{
    TDmFaturaItemClient& itens = *FFinanceiro->FaturaItem();
    if (!itens.cds->Active() || itens.cds->IsEmpty())
        return;
    // Saving comes before the questions: if it fails, the user is not asked to confirm or choose a
    // date for a move that cannot happen.
    if (!salvarAntesDaAPI())
        return;
    if (!ConfirmarItensConferidos(itens))
        return;
    // EscolherDataMover, when set, stands in for the dialog. A null date means nothing was chosen
    // and ends the operation, though the save above has already taken place.
    const QDate data = EscolherDataMover ? EscolherDataMover() : TDataDestinoFaturaItensForm::Selecionar(this);
    if (data.isNull())
        return;
    QWidget* layout = cxPageControl();
    // The pages are disabled during the call so that items cannot be changed halfway. Both ways
    // out must enable them again, which is why the exception is caught and rethrown.
    layout->setEnabled(false);
    try {
        TCursorEspera espera;
        PreservarRegistroFocado(GridViewItens, [&] { FControleFatura->AlteracaoItens().MoverItens(data); });
    } catch (...) {
        layout->setEnabled(true);
        throw;
    }
    layout->setEnabled(true);
    AtualizarValorConferido();
}

void TFormFinanceiroMan::ReprocessarItens(const QString& Acao)
{
    TDmFinanceiro& f = *FFinanceiro;
    const QString tipo = [&] {
        // The invoice kind's text, read before anything reloads the entry.
        return f.IsFaturaFornecedor() ? u"Fatura Fornecedor"_s : f.IsFaturaCliente() ? u"Fatura Cliente"_s : QString();
    }();
    // Recorded once on each way out: refusal, failed save, exception and success. A new early
    // return needs its own call.
    const auto registrar = [&] { analytics().TrackEvent(u"Itens recalculados na fatura"_s, Acao, 1, tipo); };
    if (!perguntarAviso(u"Os itens selecionados serão movidos para uma fatura baseado na regra de faturamento"_s,
                        u"Deseja prosseguir?"_s, u"Sim"_s)) {
        registrar();
        return;
    }
    try {
        if (!salvarAntesDaAPI()) {
            registrar();
            return;
        }
        {
            TCursorEspera espera;
            FControleFatura->AlteracaoItens().ReprocessarItensSelecionados();
        }
        // The reload replaces the rows, so the grid state is kept by item id rather than by
        // position, which shifts when items leave the invoice.
        PreservarEstadoGrid(GridViewItens, [&] { atualizarFaturaDoServidor(); }, u"FINANCEIRO_ITEM_ID"_s);
    } catch (...) {
        registrar();
        throw;
    }
    registrar();
    // Only after the reload does the item list show whether reprocessing moved everything away.
    verificarFaturaSemItens();
    // FaturaSemItens has set a modal result when no items remain; the form is then closing, and
    // refreshing its labels would be pointless.
    if (ModalResult() != mrNone)
        return;
    AtualizarValorConferido();
    AtualizarAviso();
}

void TFormFinanceiroMan::FaturarAvulso()
{
    TDmFinanceiro& f = *FFinanceiro;
    TDmFaturaItemClient& itens = *f.FaturaItem();
    if (!itens.cds->Active() || itens.cds->IsEmpty())
        return;
    if (!salvarAntesDaAPI())
        return;
    if (!ConfirmarItensConferidos(itens))
        return;
    const QString valor = TFormatoNumero::Moeda().Formatar(itens.ValorTotalItensSelecionados());
    // The singular text covers a count below two, so one item reads "o item selecionado" and two
    // or more read "os itens selecionados".
    const QString texto = itens.TotalItensSelecionados() < 2
                              ? u"Faturar avulso o item selecionado no valor total de %1?"_s.arg(valor)
                              : u"Faturar avulso os itens selecionados no valor total de %1?"_s.arg(valor);
    if (!TPergunta::Perguntar(texto, u"Sim"_s))
        return;
    // Sent after the confirmation but before the call, so the event counts confirmed attempts,
    // including those that then fail. The count must be read here, before the selection is
    // cleared.
    analytics().TrackEvent(u"Faturar Avulso"_s, FinanceiroConsts::LegendaTipo(f.Tipo()), itens.TotalItensSelecionados(),
                              QVariant());
    QString nova;
    QWidget* layout = cxPageControl();
    layout->setEnabled(false);
    try {
        TCursorEspera espera;
        nova = FControleFatura->AlteracaoItens().GerarFaturaAvulsa(itens.Selecionados());
    } catch (...) {
        layout->setEnabled(true);
        throw;
    }
    layout->setEnabled(true);
    // An empty id means no new invoice to open, so the current one is neither reloaded nor its
    // selection cleared.
    if (nova.isEmpty())
        return;
    PreservarEstadoGrid(GridViewItens, [&] { atualizarFaturaDoServidor(); }, u"FINANCEIRO_ITEM_ID"_s);
    // The selected items have just been billed elsewhere; keeping them selected would let the next
    // operation take them again.
    if (itens.cds->Active())
        itens.LimparSelecao();
    AtualizarValorConferido();
    // The new invoice in a module of its own, edited as from a sale.
    std::unique_ptr<TDmFinanceiro> segundo(TCustomDM::Criar<TDmFinanceiro>());
    // Authorisation and permitted companies are copied from the current module, so the new invoice
    // is edited under the same rights.
    segundo->setAutorizacao(f.Autorizacao());
    segundo->EmpresasComPermissao = f.EmpresasComPermissao;
    segundo->cdsFinanceiro->GetRecordByPK(nova);
    segundo->SetEditandoPelaVenda(true);
    // EditarFaturaAvulsa, when set, replaces the module's editor. With neither available the
    // invoice still exists and is simply not opened.
    if (EditarFaturaAvulsa)
        EditarFaturaAvulsa(*segundo);
    else if (TFinanceiroModule* m = TFinanceiroModule::Instancia())
        m->Editar(segundo.get(), true);
    // A second reload, because the editing just finished may have altered data that this invoice
    // shows.
    PreservarEstadoGrid(GridViewItens, [&] { atualizarFaturaDoServidor(); }, u"FINANCEIRO_ITEM_ID"_s);
    segundo.reset();
    // Left to the end because it may set the modal result: by now the new invoice has been edited
    // and its module released.
    verificarFaturaSemItens();
}

void TFormFinanceiroMan::ConferirViaArquivo()
{
    TDmFinanceiro& f = *FFinanceiro;
    if (!f.LIQUIDACAO->IsNull())
        throw EValidationError(u"Não é possível conferir faturas liquidadas."_s);
    // The conference ends in a reload of the invoice, which would clash with item changes not yet
    // saved, so they must be settled first.
    if (f.FaturaItem()->cds->ChangeCount() > 0)
        throw EValidationError(u"Existem alterações pendentes nos itens, salve ou cancele antes de continuar."_s);
    const QString arquivo = EscolherArquivoConferencia
                                ? EscolherArquivoConferencia()
                                : QFileDialog::getOpenFileName(this, u"Conferência via arquivo"_s);
    // An empty path is a cancelled file choice, not an error.
    if (arquivo.isEmpty())
        return;
    QString link;
    {
        TCursorEspera espera;
        link = TZinvoApiFaturaFornecedorConferencia::Conferir(f.FINANCEIRO_ID->AsString(), arquivo,
                                                               ActionConferenciaArquivo);
    }
    // Without a link there is no result to show, and the reload is skipped too.
    if (link.isEmpty())
        return;
    TShellUtils::TryOpenInBrowser(link);
    // The conference ran on the server, so the marks and the checked total appear here only after
    // reading the invoice again.
    atualizarFaturaDoServidor();
    AtualizarValorConferido();
}

// ---- card invoices ----------------------------------------------------------------------------------------

void TFormFinanceiroMan::MoverItemCartao(bool Proxima, bool Parcelas)
{
    // The context menu can be opened on a read-only entry as well, so the refusal is made here,
    // before anything is moved.
    if (FFinanceiro->cdsFinanceiro->ReadOnly())
        throw EValidationError(u"Não é possível alterar um registro aberto somente para leitura."_s);
    // The flags map independently: true, false moves the current charge alone to the next invoice;
    // false, true moves it with its other instalments to the previous one.
    FFinanceiro->MoverMovimentoCartaoFatura(Proxima ? mpfProxima : mpfAnterior, Parcelas ? mpTodas : mpAtual);
}

void TFormFinanceiroMan::DetalheCartaoDuploClique()
{
    TDmFinanceiro& f = *FFinanceiro;
    TField* campo = f.cdsFaturaCartaoDetalhes->FindField(u"FINANCEIRO_ID"_s);
    // A missing field and an empty value both end as an empty id, and the double click then does
    // nothing.
    const QString id = campo ? campo->AsString() : QString();
    if (id.isEmpty())
        return;
    // Pending changes are applied before the other entry opens, because the reopening below reads
    // the record again. If they cannot be applied, the charge is not opened.
    if (!AplicarAlteracoes())
        return;
    TFinanceiroModule* m = TFinanceiroModule::Instancia();
    if (m && m->Editar(id)) {
        // Only an accepted edit costs a reload. The invoice is reopened first and its card details
        // second, each returning to the record that was selected.
        f.ReOpenRestaurandoRegistroSelecionado();
        f.AtualizarDetalhesFaturaCartaoRestaurandoRegistroSelecionadoItensCartao();
    }
    // Applying or reopening can leave the dataset in browse state, while the form is still an
    // editor, so it is put back into edit even when the charge was not changed.
    if (f.cdsFinanceiro->State() == TDataSetState::dsBrowse)
        f.cdsFinanceiro->Edit();
}
