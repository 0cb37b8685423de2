/*
 * Runs a downloader thread behind a progress dialog and turns its outcome into the dialog's
 * result. Iniciar creates and starts the thread, whose progress and end reach the main thread
 * through queued calls. Concluir then accepts or rejects, while reject handles the user's wish to
 * leave. FConcluido marks the outcome as settled, so the paths that can end the dialog do not
 * close it twice.
 */
#include "shell/ui/DownloaderBaseView.h"

#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "shell/DownloaderBase.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormBaseDownload::TFormBaseDownload(const QString& URLDownload, QWidget* parent)
    : QDialog(parent), TFormBaseCore(*static_cast<QWidget*>(this)), FURLDownload(URLDownload)
{
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    FLayoutGeral = new QVBoxLayout(this);
    FLayoutGeral->setObjectName(u"LayoutGeral"_s);
    FProgressBar = new QProgressBar(this);
    FProgressBar->setObjectName(u"ProgressBar"_s);
    FProgressBar->setRange(0, 100);
    FProgressBar->setValue(0);
    FProgressBar->setMinimumWidth(Escalar(360));
    FLayoutGeral->addWidget(FProgressBar);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    FButtonCancelar = new QPushButton(u"Cancelar"_s, this);
    FButtonCancelar->setObjectName(u"ButtonCancelar"_s);
    FButtonCancelar->setDefault(true);
    connect(FButtonCancelar, &QPushButton::clicked, this, &TFormBaseDownload::reject);
    botoes->addWidget(FButtonCancelar);
    FLayoutGeral->addLayout(botoes);
}

// The thread is told to stop and then awaited, because destroying a running QThread is fatal. No
// downloader exists if Iniciar was not called.
TFormBaseDownload::~TFormBaseDownload()
{
    if (FDownloader) {
        FDownloader->OnProgress = nullptr;
        FDownloader->Abort = true;
        FDownloader->wait();
    }
}

void TFormBaseDownload::Iniciar()
{
    Q_ASSERT(!FDownloader);
    FDownloader = CriarDownloader();
    Q_ASSERT(FDownloader);
    FDownloader->URLDownload = FURLDownload;
    // The thread's notifications come back to the dialog on the main thread; a dialog gone by
    // then is left alone.
    QPointer<TFormBaseDownload> self(this);
    FDownloader->OnProgress = [self](TBaseDownloader& d) {
        // Copied on the worker thread, so the queued call does not read the downloader later, when
        // its progress has moved on.
        const int percentual = d.CurrentProgress;
        QMetaObject::invokeMethod(
            self.data(),
            [self, percentual] {
                if (!self)
                    return;
                self->FProgressBar->setValue(percentual);
                self->DoProgresso();
            },
            Qt::QueuedConnection);
    };
    // Success, failure and stop are read once the thread has ended (Concluir).
    FDownloader->OnSuccess = [](TBaseDownloader&) {};
    FDownloader->OnError = [](TBaseDownloader&) {};
    FDownloader->OnAbort = [](TBaseDownloader&) {};
    connect(FDownloader.get(), &QThread::finished, this, &TFormBaseDownload::Concluir, Qt::QueuedConnection);
    FDownloader->start();
}

// Concluir ignores a hidden dialog, so an end signalled before showing would be lost without this
// second call. The zero timer defers it until control is back in the event loop, after the show
// event.
void TFormBaseDownload::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Abandoned or ended before the dialog was up: it closes at once.
    if (FDownloadAborted || (FDownloader && FDownloader->isFinished()))
        QTimer::singleShot(0, this, &TFormBaseDownload::Concluir);
}

void TFormBaseDownload::Concluir()
{
    // Both the finished signal and the timer from showEvent can lead here; the first call that
    // settles the outcome wins.
    if (FConcluido || !isVisible())
        return;
    // A stop is tested before failure, so an abandoned download closes without an error box.
    if (FDownloadAborted || FDownloader->Abortado()) {
        FConcluido = true;
        // Calls the base directly, since this class's reject is the path for a user leaving.
        QDialog::reject();
        return;
    }
    if (!FDownloader->isFinished())
        return;
    FConcluido = true;
    if (FDownloader->FatalException()) {
        TMensagem::Erro(FDownloader->MensagemErro());
        QDialog::reject();
        return;
    }
    FProgressBar->setValue(100);
    accept();
}

void TFormBaseDownload::reject()
{
    // Only a running download needs the question; answering no returns with nothing changed and
    // the download continues.
    if (FDownloader && FDownloader->isRunning()) {
        if (!TPergunta::Perguntar(u"Tem certeza que deseja cancelar o download?"_s, u"Sim"_s, u"Não"_s, ipPergunta, bpNao))
            return;
        FDownloadAborted = true;
        FDownloader->Abort = true;
    }
    // Set before closing, so the finished signal that arrives later does nothing in Concluir.
    FConcluido = true;
    QDialog::reject();
}
