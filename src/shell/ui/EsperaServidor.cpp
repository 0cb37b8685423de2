/*
 * Runs a blocking transfer on a worker thread while a nested event loop keeps the windows alive,
 * and returns once the worker has ended. An application-wide event filter holds back input to the
 * windows already open, and a timer brings up the cancel dialog if the work outlasts the delay.
 * The open dialogs are kept in a list shared by the waits, whose last entry DialogoAtual returns.
 */
#include "shell/ui/EsperaServidor.h"

#include "shell/ui/ProgressoDX.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QList<QPointer<TFormProgressoDX>>& dialogosEspera()
{
    // A list because a wait can start inside another one's event loop; the newest is last. A
    // QPointer turns null if its dialog is destroyed.
    static QList<QPointer<TFormProgressoDX>> d;
    return d;
}

int& entradasRetidas()
{
    static int n = 0;
    return n;
}

bool eventoDeEntrada(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Drops the user's input to the windows that were open when the wait began, and the user's
// closing of them, while it is installed. Windows opened since (the wait's dialog, a message a
// timer pops up) take input: the user must be able to answer them.
class TRetencaoEntrada : public QObject
{
public:
    // The visible windows are captured once, here; a window shown later is not in the list and
    // keeps its input.
    TRetencaoEntrada()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                FRetidas.append(w);
        qApp->installEventFilter(this);
    }
    ~TRetencaoEntrada() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        // Spontaneous means the close came from the window system. A close() called by the program
        // passes through.
        const bool fechar = evento->type() == QEvent::Close && evento->spontaneous();
        if (!fechar && !eventoDeEntrada(evento->type()))
            return false;
        if (!retida(alvo))
            return false;
        ++entradasRetidas();
        // Returning true stops delivery but does not refuse a close: the event starts out
        // accepted, and without ignore() the window would still close.
        evento->ignore();
        return true;
    }

private:
    // Whether the object belongs to one of the windows held (a shortcut or action always counts).
    bool retida(QObject* alvo) const
    {
        // Qt delivers input first to the native QWindow and then to a widget, so both forms are
        // matched against the held windows.
        if (const auto* j = qobject_cast<QWindow*>(alvo))
            return std::any_of(FRetidas.begin(), FRetidas.end(),
                               [j](const QPointer<QWidget>& r) { return r && r->windowHandle() == j; });
        if (const auto* w = qobject_cast<QWidget*>(alvo))
            return std::any_of(FRetidas.begin(), FRetidas.end(),
                               [janela = w->window()](const QPointer<QWidget>& r) { return r.data() == janela; });
        return true;
    }

    QList<QPointer<QWidget>> FRetidas;
};

} // namespace

void TEsperaServidor::Instalar() { TEsperaTransferencia::Instalar(std::make_shared<TEsperaServidor>()); }

TFormProgressoDX* TEsperaServidor::DialogoAtual()
{
    auto& d = dialogosEspera();
    return d.isEmpty() ? nullptr : d.last().data();
}

int TEsperaServidor::EntradasRetidas() { return entradasRetidas(); }

std::unique_ptr<TFormProgressoDX> TEsperaServidor::CriarDialogo(const QString& OQue)
{
    std::unique_ptr<TFormProgressoDX> dialogo(TFormProgressoDX::Criar<TFormProgressoDX>());
    dialogo->SetPodeCancelar(true);
    dialogo->LabelMensagem()->setText(OQue);
    dialogo->ButtonCancelar()->setVisible(true);
    dialogo->adjustSize();
    return dialogo;
}

void TEsperaServidor::Esperar(const QString& OQue, const std::function<void()>& Trabalho,
                              const std::function<void()>& Cancelar)
{
    const TEsperaTransferencia::TEmEspera emEspera;
    // Has to exist before the dialog is shown, otherwise the dialog would be among the held
    // windows and its cancel button would not respond.
    TRetencaoEntrada retencao;
    // The dialog takes the focus; the form it covered gets it back.
    const QPointer<QWidget> foco = QApplication::focusWidget();
    const QPointer<QWidget> janelaAtiva = QApplication::activeWindow();
    QEventLoop loop;
    std::unique_ptr<QThread> trabalho(QThread::create(Trabalho));
    // The signal is emitted on the worker thread. Queued, it waits for the loop even if the work
    // ends before exec() starts; a direct quit() at that moment would be lost and the loop would
    // never end.
    QObject::connect(trabalho.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);

    std::unique_ptr<TFormProgressoDX> dialogo;
    QTimer atraso;
    atraso.setSingleShot(true);
    // A coarse timer may fire a twentieth early: the dialog is owed a full two seconds.
    atraso.setTimerType(Qt::PreciseTimer);
    QObject::connect(&atraso, &QTimer::timeout, [&] {
        dialogo = CriarDialogo(OQue);
        // Cancelling does not leave the loop: the wait still lasts until the work returns.
        // Disabling the button keeps a second click from calling Cancelar again.
        dialogo->OnCancelar = [&] {
            dialogo->LabelMensagem()->setText(u"Cancelando..."_s);
            dialogo->ButtonCancelar()->setEnabled(false);
            Cancelar();
        };
        // On a 1920 by 1040 area at the origin, a 300 by 100 dialog goes to (959 - 149, 519 - 49)
        // = (810, 470).
        if (const QScreen* tela = QGuiApplication::primaryScreen())
            dialogo->move(tela->availableGeometry().center() - dialogo->rect().center());
        dialogosEspera().append(dialogo.get());
        dialogo->show();
        dialogo->activateWindow();
    });

    trabalho->start();
    atraso.start(AtrasoMs);
    loop.exec();
    // The finished signal comes slightly before the thread has really ended, and destroying a
    // QThread that is still running aborts the program.
    trabalho->wait();
    atraso.stop();
    // Null when the work ended before the delay; no dialog took the focus then, so there is
    // nothing to give back.
    if (dialogo) {
        dialogosEspera().removeAll(dialogo.get());
        dialogo->Fechar();
        dialogo->hide();
        // Both pointers are guarded because a timer or the work's own effects may have destroyed
        // the window or the field during the wait.
        if (janelaAtiva)
            janelaAtiva->activateWindow();
        if (foco)
            foco->setFocus();
    }
}
