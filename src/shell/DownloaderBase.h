#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>

// A download in a thread of its own. The notifications run on the download thread: a caller
// that touches windows queues its work to the main thread (QMetaObject::invokeMethod).
class TBaseDownloader : public QThread
{
public:
    using TNotifyEvent = std::function<void(TBaseDownloader& Sender)>;

    explicit TBaseDownloader(QObject* owner = nullptr);
    // Stops the download and waits for the thread.
    ~TBaseDownloader() override;

    // Set before start().
    QString URLDownload;
    TNotifyEvent OnAbort;
    TNotifyEvent OnError;
    TNotifyEvent OnProgress;
    TNotifyEvent OnSuccess;

    // The file being written; final once the thread has ended.
    QString CaminhoArquivo() const;
    void SetCaminhoArquivo(const QString& v);
    // Written by the main thread to stop; read by the download between chunks.
    std::atomic<bool> Abort{false};
    std::atomic<int> CurrentProgress{0};

    // Once finished: whether the download was stopped, and the failure it ended with (null after
    // success and after a stop).
    bool Abortado() const { return FAbortado; }
    std::exception_ptr FatalException() const { return FFatalException; }
    // The failure's message for the error box; empty when there is none.
    QString MensagemErro() const;

protected:
    void run() final;
    // Every class that overrides Executar calls this in its destructor, before its members go.
    void Parar();
    // The work; EAbort is a silent stop.
    virtual void Executar() = 0;

private:
    mutable std::mutex FMutex;
    QString FCaminhoArquivo;
    bool FAbortado = false;
    std::exception_ptr FFatalException;
};
