#pragma once

#include "nfse/NFSeEnderecos.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// An "NFSeEnderecos.ini" of the test's own, read by the engine while this lives: the namespaces
// and addresses the built-in table leaves empty, or a city's address pointed at a loopback peer.
class TEnderecosNFSeTeste
{
public:
    TEnderecosNFSeTeste() = default;
    explicit TEnderecosNFSeTeste(const QByteArray& Conteudo) { Gravar(Conteudo); }
    ~TEnderecosNFSeTeste() { NFSeEnderecos::DefinirArquivoIni(QString()); }
    TEnderecosNFSeTeste(const TEnderecosNFSeTeste&) = delete;
    TEnderecosNFSeTeste& operator=(const TEnderecosNFSeTeste&) = delete;

    // The file's whole text, put in use; false when it could not be written.
    bool Gravar(const QByteArray& Conteudo)
    {
        const QString ini = QDir(FPasta.path()).filePath(QStringLiteral("NFSeEnderecos.ini"));
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Conteudo) != Conteudo.size())
            return false;
        f.close();
        NFSeEnderecos::DefinirArquivoIni(ini);
        return true;
    }

private:
    QTemporaryDir FPasta;
};
