#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A loopback peer written in Python (smtp_peer.py, ftp_peer.py): it prints "PORTA <n>" once
// listening and ends when its standard input closes. Porta() stays 0 when it did not start.
class TProcessoPar
{
public:
    // The script and its arguments, as python3 takes them.
    explicit TProcessoPar(const QStringList& Argumentos)
    {
        m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processo.start(QStringLiteral("/usr/bin/python3"), Argumentos);
        if (!m_processo.waitForStarted(10000))
            return;
        while (m_processo.state() == QProcess::Running && !m_processo.canReadLine())
            m_processo.waitForReadyRead(200);
        const QByteArray linha = m_processo.readLine().trimmed();
        if (linha.startsWith("PORTA "))
            m_porta = linha.mid(6).toInt();
    }
    ~TProcessoPar()
    {
        m_processo.closeWriteChannel();
        if (!m_processo.waitForFinished(3000)) {
            m_processo.kill();
            m_processo.waitForFinished(3000);
        }
    }
    TProcessoPar(const TProcessoPar&) = delete;
    TProcessoPar& operator=(const TProcessoPar&) = delete;

    int Porta() const { return m_porta; }

private:
    QProcess m_processo;
    int m_porta = 0;
};
