/*
 * Shows a modal waiting window while work runs, either on the calling thread (Executar) or in a
 * worker thread (ExecuteInThread, which is built on Executar). The work updates the window through
 * the dialog it receives, and each update pumps the event loop so the window repaints and a click
 * on the cancel button is delivered. A scope guard disables the other windows for that time. An
 * exception of the work is kept until the windows are enabled and the dialog is gone, then raised
 * again.
 */
#include "shell/ui/ProgressoDX.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One counter for the whole process: ExecuteInThread resets and counts it, PassosUltimaEspera
// reads it.
int& passosEsperaProgresso()
{
    static int passos = 0;
    return passos;
}

// The windows disabled for the dialog, given back as they were; the focus goes back to the
// window that had it.
class TJanelasDesabilitadas
{
public:
    // The focus widget is noted before any window is disabled, because Qt takes the focus away
    // from a widget that gets disabled.
    explicit TJanelasDesabilitadas(QWidget* dialogo) : FFoco(QApplication::focusWidget())
    {
        FJanelaAtiva = QApplication::activeWindow();
        // Only windows disabled here enter the list. One that was already disabled, for example by
        // an outer dialog, is skipped and so stays disabled afterwards.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != dialogo && w->isVisible() && w->isEnabled()) {
                w->setEnabled(false);
                FJanelas.append(w);
            }
    }
    ~TJanelasDesabilitadas()
    {
        // Windows are enabled first, since a disabled widget cannot take the focus back.
        for (const QPointer<QWidget>& w : FJanelas)
            if (w)
                w->setEnabled(true);
        if (FJanelaAtiva)
            FJanelaAtiva->activateWindow();
        if (FFoco)
            FFoco->setFocus();
    }
    TJanelasDesabilitadas(const TJanelasDesabilitadas&) = delete;
    TJanelasDesabilitadas& operator=(const TJanelasDesabilitadas&) = delete;

private:
    // Guarded pointers, because the work handles events and may destroy a window meanwhile; such
    // an entry becomes null and is skipped.
    QList<QPointer<QWidget>> FJanelas;
    QPointer<QWidget> FFoco;
    QPointer<QWidget> FJanelaAtiva;
};

} // namespace

TFormProgressoDX::TFormProgressoDX(QWidget* parent)
    : TFormBase(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(u"Aguarde..."_s);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    // Ties the window to the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FLabelMensagem = new QLabel(this);
    FLabelMensagem->setObjectName(u"LabelMensagem"_s);
    FLabelMensagem->setWordWrap(true);
    FLabelMensagem->setMinimumWidth(250);
    layout->addWidget(FLabelMensagem);
    FProgressBar = new QProgressBar(this);
    FProgressBar->setObjectName(u"ProgressBar"_s);
    FProgressBar->setFixedWidth(250);
    FProgressBar->setTextVisible(false);
    // Minimum and maximum both 0 make Qt show a moving bar without a percentage.
    FProgressBar->setRange(0, 0);
    layout->addWidget(FProgressBar);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    FButtonCancelar = new QPushButton(u"Cancelar"_s, this);
    FButtonCancelar->setObjectName(u"ButtonCancelar"_s);
    FButtonCancelar->setVisible(false);
    botoes->addWidget(FButtonCancelar);
    botoes->addStretch(1);
    layout->addLayout(botoes);
    connect(FButtonCancelar, &QPushButton::clicked, this, [this] { cancelar(); });
}

TFormProgressoDX::~TFormProgressoDX() = default;

// Forbidding hides the button at once; allowing shows it only at the next ConfigurarProgresso.
void TFormProgressoDX::SetPodeCancelar(bool Value)
{
    FPodeCancelar = Value;
    if (!Value)
        FButtonCancelar->setVisible(false);
}

// Shared by the button and the Escape key. It only calls OnCancelar; stopping the work is up to
// that handler, and the window stays open.
void TFormProgressoDX::cancelar()
{
    if (FPodeCancelar && OnCancelar)
        OnCancelar();
}

// A new text can change the height, so the size is adjusted before the pending events are handled.
void TFormProgressoDX::redesenhar()
{
    adjustSize();
    QCoreApplication::processEvents();
}

void TFormProgressoDX::MostrarMensagem(const QString& Texto, bool MostrarProgresso)
{
    FLabelMensagem->setText(Texto);
    FProgressBar->setRange(0, 0);
    FProgressBar->setVisible(MostrarProgresso);
    redesenhar();
}

// With Total 200 and Atual 50 the bar stands at a quarter; a Total of 0 gives the moving bar
// again.
void TFormProgressoDX::ConfigurarProgresso(const QString& Mensagem, int Total, int Atual)
{
    FLabelMensagem->setText(Mensagem);
    FProgressBar->setRange(0, Total);
    FProgressBar->setValue(Atual);
    FProgressBar->setVisible(true);
    FButtonCancelar->setVisible(FPodeCancelar);
    redesenhar();
}

void TFormProgressoDX::AtualizarProgresso(int ProgressoAtual)
{
    FProgressBar->setValue(ProgressoAtual);
    // OnCancelar can run inside this call, when a click is waiting in the queue.
    QCoreApplication::processEvents();
}

void TFormProgressoDX::Fechar() { FPodeFechar = true; }

void TFormProgressoDX::closeEvent(QCloseEvent* event)
{
    // Until Fechar or SetPodeFechar allows it, a request to close is dropped.
    if (!FPodeFechar) {
        event->ignore();
        return;
    }
    TFormBase::closeEvent(event);
}

void TFormProgressoDX::keyPressEvent(QKeyEvent* event)
{
    // The cancel key is the cancel button's: nothing while the work may not be cancelled.
    if (event->key() == Qt::Key_Escape) {
        cancelar();
        event->accept();
        return;
    }
    TFormBase::keyPressEvent(event);
}

void TFormProgressoDX::Executar(const std::function<void(TFormProgressoDX&)>& Proc)
{
    std::unique_ptr<TFormProgressoDX> dialogo(Criar<TFormProgressoDX>());
    std::exception_ptr erro;
    {
        const TJanelasDesabilitadas janelas(dialogo.get());
        if (const QScreen* tela = QGuiApplication::primaryScreen()) {
            dialogo->adjustSize();
            // Centres the dialog: on an area of 1920x1040 from (0,0) a 290x100 dialog moves to
            // (959-144, 519-49) = (815, 470).
            dialogo->move(tela->availableGeometry().center() - dialogo->rect().center());
        }
        dialogo->show();
        dialogo->activateWindow();
        QCoreApplication::processEvents();
        try {
            Proc(*dialogo);
        } catch (...) {
            // Kept rather than left to fly, so that the dialog is hidden and the windows are
            // enabled first.
            erro = std::current_exception();
        }
        dialogo->Fechar();
        dialogo->hide();
    }
    // Destroyed before the rethrow, so the caller handles the error with no waiting window left.
    dialogo.reset();
    if (erro)
        std::rethrow_exception(erro);
}

void TFormProgressoDX::ExecuteInThread(const QString& Mensagem, const std::function<void()>& ThreadProc)
{
    Executar([&](TFormProgressoDX& dialogo) {
        dialogo.MostrarMensagem(Mensagem, true);
        // The worker's failure is kept and raised on this thread: a failed run must not end as
        // a success.
        std::exception_ptr erroTrabalho;
        // The lambda refers to locals of this call, which is valid because the loop below leaves
        // only after the thread has ended.
        std::unique_ptr<QThread> trabalho(QThread::create([&ThreadProc, &erroTrabalho] {
            try {
                ThreadProc();
            } catch (...) {
                erroTrabalho = std::current_exception();
            }
        }));
        trabalho->start();
        int& passos = passosEsperaProgresso();
        passos = 0;
        // Each pass handles events, then waits up to 50 ms. A worker of about 120 ms takes three
        // passes: two waits run out and the third sees it end.
        do {
            QCoreApplication::processEvents();
            ++passos;
        } while (!trabalho->wait(IntervaloEsperaMs));
        trabalho.reset();
        // Read only after wait() has reported the end, so the two threads do not use it at the
        // same time.
        if (erroTrabalho)
            std::rethrow_exception(erroTrabalho);
    });
}

int TFormProgressoDX::PassosUltimaEspera() { return passosEsperaProgresso(); }
