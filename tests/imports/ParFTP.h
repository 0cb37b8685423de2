#pragma once

#include "support/PastasTeste.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The FTP peer of the CVC import tests (ftp_peer.py over python3-pyftpdlib) on loopback, serving
// a scratch folder to one user.
class TParFTP
{
public:
    static inline const QString Usuario = QStringLiteral("loja");
    static inline const QString Senha = QStringLiteral("s3nh@-ftp");

    // parado: every download goes quiet after its first 64 KB.
    explicit TParFTP(bool parado = false)
    {
        m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList argumentos{PastaFonte() + QStringLiteral("/tests/imports/ftp_peer.py"), QStringLiteral("--pasta"),
                               m_pasta.path(), QStringLiteral("--usuario"), Usuario, QStringLiteral("--senha"), Senha};
        if (parado)
            argumentos << QStringLiteral("--parado");
        m_processo.start(QStringLiteral("/usr/bin/python3"), argumentos);
        if (!m_processo.waitForStarted(10000))
            return;
        while (m_processo.state() == QProcess::Running && !m_processo.canReadLine())
            m_processo.waitForReadyRead(200);
        const QByteArray linha = m_processo.readLine().trimmed();
        if (linha.startsWith("PORTA "))
            m_porta = linha.mid(6).toInt();
    }
    ~TParFTP()
    {
        m_processo.closeWriteChannel();
        if (!m_processo.waitForFinished(3000)) {
            m_processo.kill();
            m_processo.waitForFinished(3000);
        }
    }
    TParFTP(const TParFTP&) = delete;
    TParFTP& operator=(const TParFTP&) = delete;

    int Porta() const { return m_porta; }
    bool Pronto() const { return m_porta > 0; }
    // "127.0.0.1:<port>", as CVC_ServidorFTP holds it.
    QString Servidor() const { return QStringLiteral("127.0.0.1:%1").arg(m_porta); }
    // The folder the peer serves.
    QString Pasta() const { return m_pasta.path(); }

private:
    QTemporaryDir m_pasta;
    QProcess m_processo;
    int m_porta = 0;
};
