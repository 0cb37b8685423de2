/*
 * Builds a frameless alert window and decides how it ends. A click on its surface, the close
 * button and the timer all lead to close(), which also deletes the object. Only the first two call
 * back, through OnClick and OnClose, and since a callback may destroy the alert, both paths check
 * that it still exists before closing it.
 */
#include "shell/ui/JanelaAlerta.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Without a parent no other window owns the alert, and its flags keep it from taking the keyboard
// focus.
TJanelaAlerta::TJanelaAlerta(const QString& Titulo, const QString& Mensagem, int Largura, int TempoExibicaoMs)
    : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(u"JanelaAlerta"_s);
    // Closing deletes the object, so it must be created with new and its pointer not used after
    // the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(Largura);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 6, 10);
    auto* icone = new QLabel(this);
    icone->setObjectName(u"IconeAlerta"_s);
    // A program without a window icon falls back to the style's information icon.
    const QIcon iconePrograma = QApplication::windowIcon().isNull()
                                    ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation)
                                    : QApplication::windowIcon();
    icone->setPixmap(iconePrograma.pixmap(32, 32));
    icone->setAlignment(Qt::AlignTop);
    layout->addWidget(icone);

    auto* textos = new QVBoxLayout;
    FTitulo = new QLabel(Titulo, this);
    FTitulo->setObjectName(u"TituloAlerta"_s);
    FTitulo->setWordWrap(true);
    QFont negrito = FTitulo->font();
    negrito.setBold(true);
    FTitulo->setFont(negrito);
    FMensagem = new QLabel(Mensagem, this);
    FMensagem->setObjectName(u"MensagemAlerta"_s);
    FMensagem->setWordWrap(true);
    // Plain text shows any markup in the message literally instead of rendering it.
    FMensagem->setTextFormat(Qt::PlainText);
    FTitulo->setTextFormat(Qt::PlainText);
    textos->addWidget(FTitulo);
    textos->addWidget(FMensagem);
    layout->addLayout(textos, 1);

    FBotaoFechar = new QToolButton(this);
    FBotaoFechar->setObjectName(u"BotaoFecharAlerta"_s);
    FBotaoFechar->setAutoRaise(true);
    FBotaoFechar->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    FBotaoFechar->setToolTip(u"Fechar"_s);
    // Child widgets inherit the window's hand cursor; the arrow sets the button apart from the
    // clickable surface.
    FBotaoFechar->setCursor(Qt::ArrowCursor);
    layout->addWidget(FBotaoFechar, 0, Qt::AlignTop);
    connect(FBotaoFechar, &QToolButton::clicked, this, [this] { FecharPeloBotao(); });

    // The width is fixed and the labels wrap, so this settles the height the texts need.
    adjustSize();
    // Tied to this object, the timer does not fire once the alert is deleted. Running out of time
    // calls neither OnClick nor OnClose.
    QTimer::singleShot(TempoExibicaoMs, this, [this] { close(); });
}

TJanelaAlerta::~TJanelaAlerta() = default;

QString TJanelaAlerta::Titulo() const { return FTitulo->text(); }

QString TJanelaAlerta::Mensagem() const { return FMensagem->text(); }

void TJanelaAlerta::Clicar()
{
    // The guarded pointer becomes null if OnClick deletes the alert, and close() is then skipped.
    const QPointer<TJanelaAlerta> vivo(this);
    if (OnClick)
        OnClick();
    if (vivo)
        close();
}

void TJanelaAlerta::FecharPeloBotao()
{
    const QPointer<TJanelaAlerta> vivo(this);
    if (OnClose)
        OnClose();
    if (vivo)
        close();
}

void TJanelaAlerta::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must be inside the alert, so pressing and then dragging out cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        // The alert may no longer exist after this call, so the event is accepted before it and
        // nothing of the object is used after it.
        Clicar();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}
