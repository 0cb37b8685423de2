#pragma once

#include "platform/HttpClient.h"
#include "shell/Baixador.h"
#include "shell/DownloaderBase.h"

#include <functional>
#include <memory>
#include <optional>

// Downloads URLDownload to the target file + ".temp", renames it to the target and runs it.
// Each step's failure calls OnError and ends the thread with EValidationError
// "Erro ao <baixar|renomear|executar> o instalador: <failure>.\r\n<advice>"; after a failure or
// a stop no file of the download is left behind (a target the caller named is left as it was). All four notifications must be set.
class TDownloaderClient : public TBaseDownloader
{
public:
    explicit TDownloaderClient(QObject* owner = nullptr);
    ~TDownloaderClient() override;

    // The HTTP client's settings; by default the system's proxy (TIdHTTPConfigurador).
    void SetConfiguracaoHttp(const THttpClientConfig& config) { FConfiguracaoHttp = config; }

protected:
    void Executar() override;
    // Runs the downloaded file (CaminhoArquivo); nothing by default.
    virtual void ExecutarArquivo() {}
    // The name of the file to download to; CaminhoArquivo by default.
    virtual QString NomeArquivoDestino();

    // A downloader with this thread's stop test; progress reaches CurrentProgress and
    // OnProgress when comProgresso.
    std::unique_ptr<TBaixador> CriarBaixador(bool comProgresso);
    // The target was created for this download (not given by the caller): it goes when the
    // download fails.
    void MarcarDestinoReservado() { FDestinoReservado = true; }

private:
    void Passo(const QString& verbo, const QString& conselho, const std::function<void()>& passo);
    void Baixar();
    void Renomear();
    void RemoverArquivos();

    std::optional<THttpClientConfig> FConfiguracaoHttp;
    QString FArquivoDestino;
    bool FDestinoReservado = false;
};
