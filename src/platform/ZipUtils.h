#pragma once

#include <QByteArray>

class QIODevice;
class TField;

// Single gzip streams (RFC 1952), as attachments travel to and from the file storage.
class TZipUtils
{
public:
    TZipUtils() = delete;

    // The whole of Origem, from where it stands, as one gzip stream at zlib's default level,
    // written to Destino. Raises Exception when either device fails.
    static void CompactarStream(QIODevice& Origem, QIODevice& Destino);
    // One gzip stream of Origem inflated into Destino; false on any failure (not gzip data, a
    // cut or corrupt stream, trailing bytes that are no gzip member), never an exception.
    // What was written to Destino before the failure stays there.
    static bool DescompactarStream(QIODevice& Origem, QIODevice& Destino);

    // The same over memory.
    static QByteArray Compactar(const QByteArray& Dados);
    static bool Descompactar(const QByteArray& Dados, QByteArray& Resultado);

    // The content of a blob field replaced by its gzip form, or by its inflated form; content
    // that is not gzip data is left as it is.
    static void CompactarBlob(TField& Blob);
    static void DescompactarBlob(TField& Blob);
};
