/*
 * Provides what an update test needs: a signing key held in memory, a reproducible package, and a
 * recorder for one download. A test signs the package, gives the public key to the updater, then
 * calls preparar before executar. The recorder's handlers capture its address, so it must outlive
 * the download.
 */
#pragma once

#include "shell/DownloaderAtualizacao.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/pem.h>

// A publisher key made for the test run: nothing is kept on disk.
class TChaveTeste
{
public:
    // Only the type name is passed, which suits types without further parameters such as ED25519;
    // RSA would also need a size and EC a curve.
    explicit TChaveTeste(const char* tipo = "ED25519") : m_chave(EVP_PKEY_Q_keygen(nullptr, nullptr, tipo), EVP_PKEY_free) {}
    QByteArray publicaPem() const
    {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, m_chave.get());
        char* dados = nullptr;
        const long n = BIO_get_mem_data(bio, &dados);
        // dados points into the BIO's own memory, so the bytes are copied before the BIO is freed.
        QByteArray pem(dados, qsizetype(n));
        BIO_free(bio);
        return pem;
    }
    QByteArray assinar(const QByteArray& dados) const
    {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // An Ed25519 signature takes 64 bytes. n goes in as the room available and comes back as
        // the length written.
        QByteArray assinatura(64, '\0');
        size_t n = size_t(assinatura.size());
        // Ed25519 hashes internally, so no digest may be named here, and the message must be
        // signed in one call.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_chave.get());
        const bool ok = EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(assinatura.data()), &n,
                                       reinterpret_cast<const unsigned char*>(dados.constData()), size_t(dados.size())) == 1;
        EVP_MD_CTX_free(ctx);
        return ok ? assinatura.left(qsizetype(n)) : QByteArray();
    }

private:
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> m_chave;
};

// A package of a given size whose bytes are not all alike.
inline QByteArray PacoteTeste(qsizetype tamanho)
{
    // The i / 7 term keeps the pattern from repeating every 256 bytes. For i = 7 the sum is 917 +
    // 1 = 918, stored as 150.
    QByteArray p(tamanho, '\0');
    for (qsizetype i = 0; i < tamanho; ++i)
        p[i] = char((i * 131 + i / 7) & 0xff);
    return p;
}

// Runs an update download to its end and records what it reported.
struct TExecucaoAtualizacao
{
    struct Lancamento { QString arquivo, parametros; QByteArray conteudo; };

    std::mutex mutex;
    QList<int> progresso;
    int abortos = 0, erros = 0, sucessos = 0;
    QList<Lancamento> lancamentos;
    QString caminho, mensagem;
    bool abortado = false;

    // Prepares d (events and fake launcher); abortarEm stops the download at the first progress
    // at or above it.
    void preparar(TAtualizacao& d, int abortarEm = -1)
    {
        d.OnProgress = [this, abortarEm](TBaseDownloader& s) {
            std::lock_guard l(mutex);
            progresso << s.CurrentProgress;
            if (abortarEm >= 0 && s.CurrentProgress >= abortarEm)
                s.Abort = true;
        };
        d.OnAbort = [this](TBaseDownloader&) { std::lock_guard l(mutex); ++abortos; };
        d.OnError = [this](TBaseDownloader&) { std::lock_guard l(mutex); ++erros; };
        d.OnSuccess = [this](TBaseDownloader&) { std::lock_guard l(mutex); ++sucessos; };
        d.SetLancador([this](const QString& arquivo, const QString& parametros) {
            QFile f(arquivo);
            f.open(QIODevice::ReadOnly);
            std::lock_guard l(mutex);
            // The content is read at launch, so it can still be compared after the file is
            // removed.
            lancamentos << Lancamento{arquivo, parametros, f.readAll()};
        });
        d.SetLinhaComando(QStringLiteral("zinvo /empresa 2"));
    }
    void executar(TAtualizacao& d)
    {
        d.start();
        // The results are read only after the thread has ended, when no handler can still change
        // them.
        d.wait();
        caminho = d.CaminhoArquivo();
        mensagem = d.MensagemErro();
        abortado = d.Abortado();
    }
};
