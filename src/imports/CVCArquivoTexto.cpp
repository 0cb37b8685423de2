/*
 * Turns the bytes of a file into lines of text: the file is read whole, decoded, then split.
 */
#include "imports/CVCArquivoTexto.h"

#include "data/ValidationError.h"
#include "platform/AnsiCodec.h"

#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

QString TCVCArquivoTexto::Decodificar(QByteArrayView Bytes)
{
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        Bytes = Bytes.sliced(3);
    // Stateless makes a sequence cut off at the end count as an error. A lone E9 byte, "é" in
    // Windows-1252, is invalid UTF-8 and leads to the fallback.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(Bytes);
    if (!utf8.hasError())
        return texto;
    return TAnsiCodec::Decode(Bytes);
}

QStringList TCVCArquivoTexto::Linhas(QByteArrayView Bytes)
{
    const QString texto = Decodificar(Bytes);
    QStringList linhas;
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    // "a\r\nb\n" gives "a" and "b". Blank lines stay as empty strings, so index i is still line i
    // + 1.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        linhas.append(texto.mid(inicio, i - inicio));
        if (c == u'\r' && i + 1 < n && texto.at(i + 1) == u'\n')
            ++i;
        inicio = i + 1;
    }
    if (inicio < n)
        linhas.append(texto.mid(inicio));
    return linhas;
}

QStringList TCVCArquivoTexto::LerArquivo(const QString& Caminho)
{
    QFile arquivo(Caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EValidationError(u"Não foi possível abrir o arquivo %1: %2"_s.arg(Caminho, arquivo.errorString()));
    return Linhas(arquivo.readAll());
}
