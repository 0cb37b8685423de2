#pragma once

#include "platform/HttpClient.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

// Downloads a file over HTTP(S) in the calling thread, with progress, a stop test and retries.
class TBaixador
{
public:
    // Answers true to stop the download (EAbort then).
    using TOnCancel = std::function<bool()>;
    // Percent received, 0 while the size is unknown.
    using TOnAtualizarProgresso = std::function<void(int Percentual)>;

    // The HTTP client goes through the system's proxy (TIdHTTPConfigurador).
    explicit TBaixador(TOnCancel OnCancel = {}, TOnAtualizarProgresso OnAtualizarProgresso = {});
    TBaixador(const THttpClientConfig& Config, TOnCancel OnCancel, TOnAtualizarProgresso OnAtualizarProgresso);
    ~TBaixador();
    TBaixador(const TBaixador&) = delete;
    TBaixador& operator=(const TBaixador&) = delete;

    // Downloads ArquivoURL into memory and saves it to LocalOndeSeraGravado (never a partial
    // file). Up to Tentativas attempts (at least one), 250 ms apart; the last failure is raised:
    // EHttpError for the transfer or an answer other than 2xx, Exception when the file cannot be
    // written. A stop is EAbort, at once and without further attempts.
    void BaixarArquivo(const QString& ArquivoURL, const QString& LocalOndeSeraGravado, int Tentativas);
    // The same, keeping the bytes in memory.
    QByteArray Baixar(const QString& ArquivoURL, int Tentativas);

    // A larger file fails the download (EHttpTooLarge).
    static constexpr qint64 MaximoArquivo = qint64(1024) * 1024 * 1024;

    // 100 × Recebidos ÷ Total in 64 bits; 0 for an unknown or non-positive total.
    static int Percentual(qint64 Recebidos, qint64 Total);

private:
    QByteArray BaixarUmaVez(const QString& ArquivoURL);
    static void Repetir(int Tentativas, const std::function<void()>& Passo);

    std::unique_ptr<THttpClient> FIdHTTP;
    TOnAtualizarProgresso FOnAtualizarProgresso;
    TOnCancel FOnCancel;
};
