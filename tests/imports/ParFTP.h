#pragma once

#include "support/PastasTeste.h"
#include "support/ProcessoPar.h"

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
    explicit TParFTP(bool parado = false) : m_par(argumentos(m_pasta.path(), parado)) {}
    TParFTP(const TParFTP&) = delete;
    TParFTP& operator=(const TParFTP&) = delete;

    int Porta() const { return m_par.Porta(); }
    bool Pronto() const { return Porta() > 0; }
    // "127.0.0.1:<port>", as CVC_ServidorFTP holds it.
    QString Servidor() const { return QStringLiteral("127.0.0.1:%1").arg(Porta()); }
    // The folder the peer serves.
    QString Pasta() const { return m_pasta.path(); }

private:
    static QStringList argumentos(const QString& pasta, bool parado)
    {
        QStringList a{PastaFonte() + QStringLiteral("/tests/imports/ftp_peer.py"), QStringLiteral("--pasta"), pasta,
                      QStringLiteral("--usuario"), Usuario, QStringLiteral("--senha"), Senha};
        if (parado)
            a << QStringLiteral("--parado");
        return a;
    }

    // The folder outlives the peer that serves it.
    QTemporaryDir m_pasta;
    TProcessoPar m_par;
};
