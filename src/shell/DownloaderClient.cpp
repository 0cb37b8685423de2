/*
 * Downloads an installer under a ".temp" name, renames it to its final name and runs it. Passo
 * wraps each step, turning a failure into an OnError call and an EValidationError with advice,
 * while EAbort passes through. Executar then removes the files and rethrows, so that
 * TBaseDownloader::run records the outcome.
 */
#include "shell/DownloaderClient.h"

#include "data/ValidationError.h"
#include "platform/DataSetTypes.h"
#include "shell/IdHTTPConfigurador.h"

#include <QFile>
#include <filesystem>

using namespace Qt::StringLiterals;

TDownloaderClient::TDownloaderClient(QObject* owner) : TBaseDownloader(owner) {}

TDownloaderClient::~TDownloaderClient() { Parar(); }

QString TDownloaderClient::NomeArquivoDestino() { return CaminhoArquivo(); }

std::unique_ptr<TBaixador> TDownloaderClient::CriarBaixador(bool comProgresso)
{
    THttpClientConfig config;
    if (FConfiguracaoHttp)
        config = *FConfiguracaoHttp;
    else
        TIdHTTPConfigurador::Configurar(config);
    TBaixador::TOnAtualizarProgresso progresso;
    // The percentage is stored before the notification, so the handler reads the new value from
    // Sender. This callback and the abort test below capture this, so the TBaixador must not
    // outlive the object.
    if (comProgresso)
        progresso = [this](int percentual) {
            CurrentProgress = percentual;
            if (OnProgress)
                OnProgress(*this);
        };
    return std::make_unique<TBaixador>(config, [this] { return Abort.load(); }, std::move(progresso));
}

void TDownloaderClient::Executar()
{
    Q_ASSERT_X(!URLDownload.isEmpty(), "TDownloaderClient", "URLDownload not set");
    // Set the events before start(): OnAbort, OnError and OnSuccess are called without a test, and
    // calling an empty std::function throws.
    Q_ASSERT_X(OnAbort && OnError && OnProgress && OnSuccess, "TDownloaderClient", "notify events not set");
    const QString conexao = u"Verifique sua conexão e tente novamente.\r\nSe o problema persistir entre em contato com o suporte."_s;
    const QString depois = u"Tente novamente em alguns minutos.\r\nSe o problema persistir entre em contato com o suporte."_s;
    try {
        Passo(u"baixar"_s, conexao, [this] { Baixar(); });
        Passo(u"renomear"_s, depois, [this] { Renomear(); });
        Passo(u"executar"_s, depois, [this] { ExecutarArquivo(); });
    } catch (const EAbort&) {
        // Files go before the notification, so an OnAbort handler no longer finds them.
        RemoverArquivos();
        OnAbort(*this);
        throw;
    } catch (...) {
        RemoverArquivos();
        throw;
    }
    // Outside the try, so an exception from the handler does not delete the finished file.
    OnSuccess(*this);
}

void TDownloaderClient::Passo(const QString& verbo, const QString& conselho, const std::function<void()>& passo)
{
    QString erro;
    try {
        passo();
        return;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        erro = e.message();
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    // Runs before the cleanup and before run() stores the failure, so MensagemErro() is still
    // empty inside this handler; the message is available once the thread has ended.
    OnError(*this);
    throw EValidationError(u"Erro ao %1 o instalador: %2.\r\n%3"_s.arg(verbo, erro, conselho));
}

void TDownloaderClient::Baixar()
{
    // For a destination "upd1.deb" the download is written to "upd1.deb.temp", so the final name
    // does not hold a partial package.
    FArquivoDestino = NomeArquivoDestino();
    SetCaminhoArquivo(FArquivoDestino + u".temp"_s);
    try {
        CriarBaixador(true)->BaixarArquivo(URLDownload, CaminhoArquivo(), 1);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw Exception(URLDownload + u'\n' + e.message());
    }
}

void TDownloaderClient::Renomear()
{
    const QString origem = CaminhoArquivo();
    // Cuts only the last suffix: "upd1.deb.temp" becomes "upd1.deb".
    const QString destino = origem.left(origem.lastIndexOf(u'.'));
    // rename(2) replaces a destination reserved beforehand in one step.
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(origem).toStdString(), QFile::encodeName(destino).toStdString(), ec);
    if (ec)
        throw Exception(u"Não foi possível renomear o arquivo %1"_s.arg(origem));
    // Changed only after the rename succeeds; until then the cleanup still has to find the ".temp"
    // file.
    SetCaminhoArquivo(destino);
}

void TDownloaderClient::RemoverArquivos()
{
    // The path differs from FArquivoDestino only until the rename, so this removes the ".temp"
    // file. The destination itself is deleted only if it was reserved beforehand; otherwise a
    // renamed file stays on disk.
    if (!CaminhoArquivo().isEmpty() && CaminhoArquivo() != FArquivoDestino)
        QFile::remove(CaminhoArquivo());
    if (FDestinoReservado && !FArquivoDestino.isEmpty())
        QFile::remove(FArquivoDestino);
}
