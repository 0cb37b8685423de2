/*
 * Runs a download on its own thread and records how it ended. An EAbort from Executar sets
 * FAbortado, and another exception is kept in FFatalException for MensagemErro. The file path is
 * shared under FMutex, but these two results have no lock and are to be read after the thread has
 * ended.
 */
#include "shell/DownloaderBase.h"

#include "platform/DataSetTypes.h"

TBaseDownloader::TBaseDownloader(QObject* owner) : QThread(owner) {}

TBaseDownloader::~TBaseDownloader() { Parar(); }

void TBaseDownloader::Parar()
{
    // The flag goes first, or wait() would last for the whole download. On a thread that is not
    // running wait() returns at once, so each destructor in the chain may call this.
    Abort = true;
    wait();
}

QString TBaseDownloader::CaminhoArquivo() const
{
    std::lock_guard lock(FMutex);
    return FCaminhoArquivo;
}

void TBaseDownloader::SetCaminhoArquivo(const QString& v)
{
    std::lock_guard lock(FMutex);
    FCaminhoArquivo = v;
}

QString TBaseDownloader::MensagemErro() const
{
    if (!FFatalException)
        return {};
    try {
        std::rethrow_exception(FFatalException);
    } catch (const Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

void TBaseDownloader::run()
{
    // Clears the results of an earlier run; Abort is left as it is.
    FAbortado = false;
    FFatalException = nullptr;
    try {
        Executar();
    } catch (const EAbort&) {
        FAbortado = true;
    } catch (...) {
        // An exception must not leave run(), as that would end the process.
        FFatalException = std::current_exception();
    }
}
