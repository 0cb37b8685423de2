/*
 * Shows the user's notifications as cards and raises desktop alerts for new ones. The shared data
 * module drives it: its data set feeds the grid, its new-notification callback leads to
 * MostrarAlerta, and its count callback refreshes the actions. Clicks on a card or an alert go
 * back the other way, opening addresses, marking items as seen and recording analytics. The
 * callbacks hold a plain pointer to the panel, so they are set in the constructor and cleared in
 * the destructor.
 */
#include "shell/ui/NotificacoesFrame.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ShellUtils.h"
#include "forms/GridCardView.h"
#include "forms/GridDataController.h"
#include "forms/ui/AppImages.h"
#include "forms/ui/GridCard.h"
#include "forms/ui/TratamentoExcecao.h"
#include "shell/NotificacaoDataClient.h"
#include "shell/ui/AlertWindowUtils.h"
#include "shell/ui/GridMouseMoveUtils.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Opens the data only while the data set is inactive, so a panel created later reuses what is
// already loaded.
TDmNotificacao& notificacoesCompartilhadas()
{
    auto* dm = GetLookup().Obter<TDmNotificacao>();
    if (!dm->cds->Active())
        dm->OpenLookups();
    return *dm;
}

} // namespace

TFrameNotificacoes::TFrameNotificacoes(QWidget* parent) : TFrameNotificacoes(notificacoesCompartilhadas(), parent) {}

TFrameNotificacoes::TFrameNotificacoes(TDmNotificacao& Notificacoes, QWidget* parent, TAnalytics* Analytics)
    : TFrame(parent), FNotificacoes(&Notificacoes), FAnalytics(Analytics)
{
    setObjectName(u"FrameNotificacoes"_s);
    // Must come before the callbacks and the data set: atualizarAcoes uses the actions and
    // CardView uses the grid, both created here.
    criarComponentes();
    FNotificacoes->SetOnNovaNotificacao([this](int Id, const QString& Titulo, const QString& Descricao, const QString& URL) {
        MostrarAlerta(Id, Titulo, Descricao, URL);
    });
    FNotificacoes->OnContagem = [this] { atualizarAcoes(); };
    CardView()->DataController()->SetDataSet(FNotificacoes->cds);
    // Sets the icon and the clear button from the data already loaded, without waiting for the
    // first count callback.
    atualizarAcoes();
}

TFrameNotificacoes::~TFrameNotificacoes()
{
    // The data module is shared and outlives the panel.
    FNotificacoes->SetOnNovaNotificacao({});
    FNotificacoes->OnContagem = {};
    // The grid is a child widget, destroyed only after this body ends, so it is detached from the
    // shared data set first.
    CardView()->DataController()->SetDataSet(nullptr);
}

QIcon TFrameNotificacoes::Imagem(int Indice)
{
    switch (Indice) {
    case ImagemErro: return TAppImages::Icone(u"dialog-error"_s);
    case ImagemSucesso: return TAppImages::Icone(u"dialog-ok"_s);
    case ImagemComNotificacoes: return TAppImages::Icone(u"mail-unread"_s);
    case ImagemSemNotificacoes: return TAppImages::Icone(u"mail-read"_s);
    case ImagemNovidade: return TAppImages::Icone(u"dialog-information"_s);
    default: return {};
    }
}

// An unknown type gives -1, for which Imagem returns an empty icon, so such a card simply has no
// picture.
int TFrameNotificacoes::ImagemTipo(int Tipo)
{
    switch (Tipo) {
    case tnSuccess: return ImagemSucesso;
    case tnError: return ImagemErro;
    case tnNews: return ImagemNovidade;
    default: return -1;
    }
}

QString TFrameNotificacoes::TextoData(const QDateTime& Data)
{
    // The locale is fixed so month names come out in Portuguese on any desktop, and the quotes
    // keep the letters of "de" and "às" from being read as format codes. 5 March 2024, 14:30
    // becomes "05 de março de 2024 às 14:30:00".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(Data, u"dd 'de' MMMM 'de' yyyy 'às' hh:mm:ss"_s);
}

TGridCardView* TFrameNotificacoes::CardView() const { return FGrid->CardView(); }

void TFrameNotificacoes::criarComponentes()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FActionNotificacoes = new QAction(u"Notificações"_s, this);
    FActionNotificacoes->setObjectName(u"ActionNotificacoes"_s);
    // The action does nothing by itself; it forwards to the handler given to the panel, if there
    // is one. Alerts without an address trigger this same action.
    connect(FActionNotificacoes, &QAction::triggered, this, [this] {
        if (FOnBarButtonClick)
            FOnBarButtonClick();
    });
    FActionRemoverNotificacoes = new QAction(Imagem(ImagemLimpar), u"Limpar"_s, this);
    FActionRemoverNotificacoes->setObjectName(u"ActionRemoverNotificacoes"_s);
    FActionRemoverNotificacoes->setToolTip(u"Limpar"_s);
    // Deleting can raise, and an exception must not escape from a slot into Qt's event loop, hence
    // the wrapper.
    connect(FActionRemoverNotificacoes, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { FNotificacoes->ExcluirTodas(); }); });

    auto* barra = new QWidget(this);
    barra->setObjectName(u"BarraNotificacoes"_s);
    auto* layoutBarra = new QHBoxLayout(barra);
    layoutBarra->setContentsMargins(8, 4, 4, 4);
    auto* legenda = new QLabel(u"Notificações"_s, barra);
    legenda->setObjectName(u"LegendaNotificacoes"_s);
    QFont negrito = legenda->font();
    negrito.setBold(true);
    legenda->setFont(negrito);
    layoutBarra->addWidget(legenda, 1);
    auto* botaoLimpar = new QToolButton(barra);
    botaoLimpar->setObjectName(u"BotaoLimpar"_s);
    botaoLimpar->setDefaultAction(FActionRemoverNotificacoes);
    botaoLimpar->setAutoRaise(true);
    layoutBarra->addWidget(botaoLimpar);
    layout->addWidget(barra);

    FGrid = new TGridCard(this);
    FGrid->setObjectName(u"Grid"_s);
    layout->addWidget(FGrid, 1);
    TGridCardView* v = FGrid->CardView();
    v->setObjectName(u"CardView"_s);
    v->OptionsData.Editing = false;
    // Turns the value of the "tipo" field into the icon drawn by the image row.
    v->Images = [](int tipo) { return Imagem(ImagemTipo(tipo)); };
    auto linha = [v](const char* nome, const QString& campo) {
        TGridCardViewRow* r = v->CreateRow();
        r->setObjectName(QString::fromLatin1(nome));
        r->SetFieldName(campo);
        r->SetCaptionVisible(false);
        return r;
    };
    // This row and the "visualizada" and "url" rows are hidden, yet they still have to exist: the
    // data controller reads a field's value through its row, as the style and click handlers do.
    FCardViewRowID = linha("CardViewRowID", u"notificacao_id"_s);
    FCardViewRowID->SetVisible(false);
    FCardViewRowImagem = linha("CardViewRowImagem", u"tipo"_s);
    FCardViewRowImagem->SetKind(crImagem);
    FCardViewRowImagem->SetWidth(22);
    FCardViewRollTitulo = linha("CardViewRollTitulo", u"titulo"_s);
    FCardViewRollTitulo->SetWordWrap(true);
    FCardViewRowDescricao = linha("CardViewRowDescricao", u"descricao"_s);
    FCardViewRowDescricao->SetWordWrap(true);
    // Adds an empty line above and below the text for spacing: "Olá" is shown as "\nOlá\n". Only
    // the displayed text changes, not the field.
    FCardViewRowDescricao->OnGetDisplayText = [](TGridColumn*, int, QString& texto) { texto = u'\n' + texto + u'\n'; };
    FCardViewRowCadastradaEm = linha("CardViewRowCadastradaEm", u"cadastrada_em"_s);
    FCardViewRowCadastradaEm->SetAlignment(Qt::AlignRight);
    FCardViewRowCadastradaEm->Style().SetTextColor(QColor(0x80, 0x80, 0x80));
    // Discards the text received and formats the raw date-time taken from the data controller.
    FCardViewRowCadastradaEm->OnGetDisplayText = [this](TGridColumn*, int registro, QString& texto) {
        texto = TextoData(CardView()->DataController()->Value(registro, FCardViewRowCadastradaEm).toDateTime());
    };
    FCardViewRowVisualizada = linha("CardViewRowVisualizada", u"visualizada"_s);
    FCardViewRowVisualizada->SetVisible(false);
    FCardViewRowURL = linha("CardViewRowURL", u"url"_s);
    FCardViewRowURL->SetVisible(false);

    // The style handler hands out pointers to these two styles, so they are members and not
    // locals.
    FEstiloNegrito.SetFont(negrito);
    QFont link = font();
    link.setUnderline(true);
    FEstiloLink.SetFont(link);
    FEstiloLink.SetTextColor(palette().color(QPalette::Link));
    // A title is bold until its notification has been seen, and a description looks like a link
    // only when the record has an address. Everything else keeps the style it came with.
    v->Styles.OnGetContentStyle = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn* item,
                                         const TGridStyle*& estilo) {
        if (!r.IsData())
            return;
        TGridDataController* dc = CardView()->DataController();
        if (item == FCardViewRollTitulo && !dc->Value(r.RecordIndex, FCardViewRowVisualizada).toBool())
            estilo = &FEstiloNegrito;
        else if (item == FCardViewRowDescricao && !dc->Value(r.RecordIndex, FCardViewRowURL).toString().isEmpty())
            estilo = &FEstiloLink;
    };
    v->OnCellClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn* item, bool& tratado) {
        if (!r.IsData() || item != FCardViewRowDescricao)
            return;
        CelulaClicada(r.RecordIndex, FCardViewRowDescricao);
        // Set for a click on any description, including one without an address, where
        // CelulaClicada returns without doing anything.
        tratado = true;
    };
    FGrid->OnMouseMove = [this](TGridCard*, QMouseEvent* e) {
        const QPoint p = e->position().toPoint();
        moverMouse(p.x(), p.y());
    };
}

// Looks up the address of the card under the pointer. With none, the viewport goes back to its
// normal cursor; otherwise the hand is requested for the description row, the only one that reacts
// to a click.
void TFrameNotificacoes::moverMouse(int X, int Y)
{
    const QString endereco = TGridMouseMoveUtil::ValorCampo(FGrid, X, Y, CardView(), FCardViewRowURL).toString();
    if (endereco.isEmpty())
        FGrid->viewport()->unsetCursor();
    else
        TGridMouseMoveUtil::DefinirCursor(FGrid, X, Y, Qt::PointingHandCursor, FCardViewRowDescricao);
}

void TFrameNotificacoes::CelulaClicada(int RecordIndex, const TGridCardViewRow* Row)
{
    if (Row != FCardViewRowDescricao)
        return;
    const QString endereco = CardView()->DataController()->Value(RecordIndex, FCardViewRowURL).toString();
    if (endereco.isEmpty())
        return;
    // The opener is optional. Without one nothing opens, but the click is still recorded below.
    const auto abrir = TAlertWindowUtils::Instance().AbrirURL;
    if (abrir)
        abrir(endereco);
    FAnalytics.URLClicadaPainelNotificacoes(endereco);
}

void TFrameNotificacoes::atualizarAcoes()
{
    // The icon follows unseen notifications, while clearing depends on there being any rows at
    // all. With three notifications, all seen, the icon is the read one and the clear action stays
    // enabled.
    FImagemNotificacoes = PossuiNotificacoes() ? ImagemComNotificacoes : ImagemSemNotificacoes;
    FActionNotificacoes->setIcon(Imagem(FImagemNotificacoes));
    // Active is tested first so that a closed data set is not asked whether it is empty.
    FActionRemoverNotificacoes->setEnabled(FNotificacoes->cds->Active() && !FNotificacoes->cds->IsEmpty());
}

// True only for notifications not yet seen; a list full of seen ones gives false.
bool TFrameNotificacoes::PossuiNotificacoes() const { return FNotificacoes->PossuiNaoVisualizadas(); }

void TFrameNotificacoes::MarcarTodasComoVisualizadas()
{
    FNotificacoes->MarcarVisualizadas();
    // Refreshes here directly, so the icon is right even if marking does not fire the count
    // callback.
    atualizarAcoes();
}

void TFrameNotificacoes::OcultarNotificacoesDesktop() { TAlertWindowUtils::Instance().Ocultar(); }

void TFrameNotificacoes::MostrarAlerta(int Id, const QString& Titulo, const QString& Descricao, const QString& URL)
{
    // An alert's callbacks may run after the panel is gone, so they hold a guarded pointer and
    // check it before each use.
    const QPointer<TFrameNotificacoes> painel(this);
    TAlertWindowUtils& alertas = TAlertWindowUtils::Instance();
    if (URL.isEmpty()) {
        // With no address to open, clicking the alert acts like the notifications button, and the
        // notification is not marked individually.
        alertas.Mostrar(Titulo, Descricao, [painel] {
            if (painel)
                painel->FActionNotificacoes->trigger();
        });
        return;
    }
    // The first callback only records that the alert was closed. The second records the click and
    // marks just this notification as seen, which is why the id is passed along.
    alertas.Mostrar(
        Id, Titulo,
        [painel](int, const QString& endereco) {
            if (painel)
                painel->FAnalytics.URLFechadaJanelaDeAlerta(endereco);
        },
        [painel](int id, const QString& endereco) {
            if (!painel)
                return;
            painel->FAnalytics.URLClicadaJanelaDeAlerta(endereco);
            ExecutarTratandoExcecao(painel, [&] { painel->FNotificacoes->MarcarVisualizada(id); });
        },
        URL, Descricao);
}
