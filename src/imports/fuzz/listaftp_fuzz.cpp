#include "platform/ClienteFTP.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

// Any bytes as the server's name list: the first line is the mask, the rest the list. Every name
// read is a line of the list, and a name taken as plain can never leave the download folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype quebra = bytes.indexOf('\n');
    const QString mascara = quebra < 0 ? QStringLiteral("*.txt") : QString::fromUtf8(bytes.left(quebra));
    const QByteArray lista = quebra < 0 ? bytes : bytes.mid(quebra + 1);
    const QString texto = QString::fromUtf8(lista);
    for (const QString& nome : TClienteFTP::NomesDaListagem(lista, mascara)) {
        if (nome.isEmpty() || nome.contains(QLatin1Char('\n')) || !texto.contains(nome))
            std::abort();
        if (!TClienteFTP::NomeSimples(nome))
            continue;
        if (nome == QLatin1String(".") || nome == QLatin1String("..") || nome.contains(QLatin1Char('/')) ||
            nome.contains(QLatin1Char('\\')))
            std::abort();
        for (QChar c : nome)
            if (c.unicode() < 32 || c.unicode() == 127)
                std::abort();
    }
    return 0;
}
