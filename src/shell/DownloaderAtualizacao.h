#pragma once

#include "shell/DownloaderClient.h"

#include <QByteArray>
#include <functional>
#include <optional>

class TParamManager;

// Downloads the update package to a new temporary file "upd*.deb", checks its detached Ed25519
// signature (URLDownload with ".sig" appended to its path) against the publisher's public key and
// only then hands it to the system installer. A package whose signature cannot be fetched or does
// not verify, or a missing key, is deleted and never run.
class TAtualizacao : public TDownloaderClient
{
public:
    // Starts the installer for Arquivo with the program's switches; raises on failure.
    using TLancador = std::function<void(const QString& Arquivo, const QString& Parametros)>;

    // The setting with the publisher's public key: the Base64 body of its PEM on one line
    // ("MCowBQYDK2VwAyEA..."), kept with the installation (local, never from the server).
    static constexpr const char* ParamChavePublica = "ChavePublicaAtualizacao";
    static void RegistrarParametros(TParamManager& params);

    explicit TAtualizacao(QObject* owner = nullptr);
    ~TAtualizacao() override;

    // PEM; by default the setting ParamChavePublica.
    void SetChavePublica(const QByteArray& pem) { FChavePublica = pem; }
    // By default LancarInstalador.
    void SetLancador(TLancador lancador) { FLancador = std::move(lancador); }
    // By default the process's own (TLinhaComando::LinhaComando()).
    void SetLinhaComando(const QString& linha) { FLinhaComando = linha; }

    // The installer's switches: the command line from its first "/" and " /silent /log".
    static QString ParametrosInstalador(const QString& LinhaComando);
    // Where the detached signature of the package at URL is.
    static QString URLAssinatura(const QString& URL);
    // "pkexec apt-get install -y <Arquivo>", or the desktop's opener of the package when pkexec
    // cannot start. The switches mean nothing to a package installer: they are only logged.
    static void LancarInstalador(const QString& Arquivo, const QString& Parametros);

protected:
    void ExecutarArquivo() override;
    QString NomeArquivoDestino() override;

private:
    void VerificarAssinatura();

    std::optional<QByteArray> FChavePublica;
    TLancador FLancador;
    std::optional<QString> FLinhaComando;
};
