#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;
class TField;

// Single gzip streams (RFC 1952), as attachments travel to and from the file storage; and 7-Zip
// archives of local files.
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

    // A 7-Zip archive of Caminho (a file, or a mask such as "logs/*.txt" whose folder, the
    // program's own when none is given, holds the files), each file under its bare name; the
    // archive's path is answered. Without ArquivoZip a single file's archive lies beside it with
    // the extension ".7z"; a mask needs ArquivoZip ("Informe o nome do arquivo zip"). The archive
    // replaces an older one only once it is whole.
    static QString Zipar(const QString& Caminho, const QString& ArquivoZip = {});
};
