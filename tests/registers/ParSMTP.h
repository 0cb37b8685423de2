/*
 * Starts an external Python SMTP server and reads back the mail it stores. Arguments are expanded
 * first, with "--tls" creating the shared certificate on first use, then the process starts with a
 * temporary folder of its own. The peer writes each message there as an .eml file with a .json
 * envelope beside it, and Recebidas() reads that folder afresh on each call. Tests ask Pronto()
 * before using the port.
 */
#pragma once

#include "support/PastasTeste.h"
#include "support/ProcessoPar.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The SMTP peer of the e-mail tests (smtp_peer.py over python3-aiosmtpd) on loopback, with the
// messages it received.
class TParSMTP
{
public:
    struct TRecebida
    {
        QByteArray Conteudo;
        QJsonObject Envelope;
        QStringList Para() const
        {
            QStringList r;
            // An envelope without "para" gives an empty array and so an empty list.
            for (const auto& v : Envelope.value(QStringLiteral("para")).toArray())
                r << v.toString();
            return r;
        }
    };

    // A certificate for "localhost" and 127.0.0.1, made once per program; it is its own CA.
    static const QString& Certificado() { return certificados().first; }
    static const QString& Chave() { return certificados().second; }

    // Arguments of smtp_peer.py besides the folder ("--mecanismos", "PLAIN", "--tls", ...);
    // "--tls" becomes the test certificate.
    explicit TParSMTP(const QStringList& argumentos = {}) : m_par(argumentosPar(m_pasta.path(), argumentos)) {}

    int Porta() const { return m_par.Porta(); }
    bool Pronto() const { return Porta() > 0; }

    QList<TRecebida> Recebidas() const
    {
        QList<TRecebida> r;
        const QDir d(m_pasta.path());
        // Sorted by file name, so the order of the result is the order of the names the peer
        // chose.
        for (const QString& nome : d.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
            TRecebida m;
            QFile f(d.filePath(nome));
            if (f.open(QIODevice::ReadOnly))
                m.Conteudo = f.readAll();
            // The envelope shares the base name: "1.eml" goes with "1.json". If it can't be
            // opened, the message is still listed, with an empty envelope.
            QFile j(d.filePath(QString(nome).replace(QStringLiteral(".eml"), QStringLiteral(".json"))));
            if (j.open(QIODevice::ReadOnly))
                m.Envelope = QJsonDocument::fromJson(j.readAll()).object();
            r << m;
        }
        return r;
    }

private:
    static const std::pair<QString, QString>& certificados()
    {
        // Static, so the folder and the two files in it last until the program ends and serve each
        // peer started with TLS.
        static QTemporaryDir pasta;
        static const std::pair<QString, QString> par = [] {
            const QString cert = pasta.filePath(QStringLiteral("smtp.crt"));
            const QString chave = pasta.filePath(QStringLiteral("smtp.key"));
            // Blocks until openssl ends. With -nodes the key has no passphrase, so the peer can
            // load it unattended.
            QProcess::execute(QStringLiteral("openssl"),
                              {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                               QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                               QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                               QStringLiteral("-addext"),
                               QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"),
                               QStringLiteral("-keyout"), chave, QStringLiteral("-out"), cert});
            return std::pair{cert, chave};
        }();
        return par;
    }

    static QStringList argumentosPar(const QString& pasta, const QStringList& argumentos)
    {
        QStringList args{PastaFonte() + QStringLiteral("/tests/registers/smtp_peer.py"), QStringLiteral("--pasta"), pasta};
        for (const QString& a : argumentos) {
            // One argument becomes four: --certificado and its path, --chave and its path. The
            // rest pass unchanged.
            if (a == QStringLiteral("--tls"))
                args << QStringLiteral("--certificado") << Certificado() << QStringLiteral("--chave") << Chave();
            else
                args << a;
        }
        return args;
    }

    // The folder outlives the peer that writes into it.
    QTemporaryDir m_pasta;
    // Declared after m_pasta because its initializer already needs the folder's path.
    TProcessoPar m_par;
};
