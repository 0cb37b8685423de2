/*
 * Packs and unpacks single gzip streams with zlib, and writes 7-Zip archives with libarchive. The
 * stream functions work block by block; the byte-array forms wrap their data in buffers and call
 * them, and the blob forms build on the byte-array ones. Compression reports a failing device by
 * exception, decompression reports failure by its result. Zipar stands apart: it gathers the file
 * list, writes a temporary archive, then puts that in the target's place.
 */
#include "platform/ZipUtils.h"

#include "platform/Exception.h"
#include "platform/Field.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QScopeGuard>
#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

namespace {

constexpr int TamanhoBloco = 256 * 1024;
// windowBits 15 plus 16: a gzip header and trailer instead of zlib's.
constexpr int JanelaGzip = 15 + 16;

// A short write counts as a failure. Size zero is skipped because deflate often takes in a block
// without putting anything out yet.
void escrever(QIODevice& destino, const char* dados, qint64 tamanho)
{
    if (tamanho > 0 && destino.write(dados, tamanho) != tamanho)
        throw Exception(QStringLiteral("Não foi possível gravar os dados compactados: %1").arg(destino.errorString()));
}

} // namespace

void TZipUtils::CompactarStream(QIODevice& Origem, QIODevice& Destino)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, JanelaGzip, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Exception(QStringLiteral("Não foi possível iniciar a compactação."));
    QByteArray entrada(TamanhoBloco, Qt::Uninitialized), saida(TamanhoBloco, Qt::Uninitialized);
    try {
        int flush = Z_NO_FLUSH;
        do {
            const qint64 lidos = Origem.read(entrada.data(), entrada.size());
            if (lidos < 0)
                throw Exception(QStringLiteral("Não foi possível ler os dados a compactar: %1").arg(Origem.errorString()));
            // Z_FINISH goes along with the last block when atEnd() already shows the end,
            // otherwise with a later read of zero bytes. An empty source therefore still yields a
            // complete gzip stream.
            flush = lidos == 0 || Origem.atEnd() ? Z_FINISH : Z_NO_FLUSH;
            z.next_in = reinterpret_cast<Bytef*>(entrada.data());
            z.avail_in = uInt(lidos);
            // A full output buffer means deflate may hold more, so it is called again without new
            // input. Space left over means the block is used up and, under Z_FINISH, the trailer
            // is out.
            do {
                z.next_out = reinterpret_cast<Bytef*>(saida.data());
                z.avail_out = uInt(saida.size());
                deflate(&z, flush);
                escrever(Destino, saida.constData(), saida.size() - qint64(z.avail_out));
            } while (z.avail_out == 0);
        } while (flush != Z_FINISH);
    } catch (...) {
        // The zlib state is plain C memory that unwinding does not release, so it is freed before
        // the exception goes on.
        deflateEnd(&z);
        throw;
    }
    deflateEnd(&z);
}

bool TZipUtils::DescompactarStream(QIODevice& Origem, QIODevice& Destino)
{
    z_stream z{};
    // With this window value inflate accepts a gzip header only; data in zlib's own wrapping is
    // refused.
    if (inflateInit2(&z, JanelaGzip) != Z_OK)
        return false;
    QByteArray entrada(TamanhoBloco, Qt::Uninitialized), saida(TamanhoBloco, Qt::Uninitialized);
    int r = Z_OK;
    bool ok = true;
    while (ok && r != Z_STREAM_END) {
        const qint64 lidos = Origem.read(entrada.data(), entrada.size());
        // An empty source ends here too and gives false.
        if (lidos <= 0) {
            ok = false; // the stream ended before its trailer
            break;
        }
        z.next_in = reinterpret_cast<Bytef*>(entrada.data());
        z.avail_in = uInt(lidos);
        do {
            z.next_out = reinterpret_cast<Bytef*>(saida.data());
            z.avail_out = uInt(saida.size());
            r = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR is no failure here: when the previous call filled the output exactly and
            // used up the input, the extra call has nothing to do. The outer loop then reads on.
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
                ok = false;
                break;
            }
            const qint64 produzidos = saida.size() - qint64(z.avail_out);
            if (produzidos > 0 && Destino.write(saida.constData(), produzidos) != produzidos) {
                ok = false;
                break;
            }
        } while (z.avail_out == 0 && r != Z_STREAM_END);
    }
    // Bytes after the member are not the one stream asked for.
    if (ok && (z.avail_in > 0 || !Origem.atEnd()))
        ok = false;
    // The failures above only clear ok and leave the loops, so they also come through here and
    // release the zlib state.
    inflateEnd(&z);
    return ok;
}

QByteArray TZipUtils::Compactar(const QByteArray& Dados)
{
    // QBuffer wants a mutable array; implicit sharing keeps this copy cheap.
    QByteArray origem = Dados, resultado;
    QBuffer entrada(&origem), saida(&resultado);
    entrada.open(QIODevice::ReadOnly);
    saida.open(QIODevice::WriteOnly);
    CompactarStream(entrada, saida);
    return resultado;
}

bool TZipUtils::Descompactar(const QByteArray& Dados, QByteArray& Resultado)
{
    // The copy also keeps the input alive when the caller passes one array as both Dados and
    // Resultado, since Resultado is cleared next.
    QByteArray origem = Dados;
    Resultado.clear();
    QBuffer entrada(&origem), saida(&Resultado);
    entrada.open(QIODevice::ReadOnly);
    saida.open(QIODevice::WriteOnly);
    return DescompactarStream(entrada, saida);
}

void TZipUtils::CompactarBlob(TField& Blob)
{
    Blob.setAsBytes(Compactar(Blob.AsBytes()));
}

void TZipUtils::DescompactarBlob(TField& Blob)
{
    // Inflated into a local array, so a stream that breaks off halfway does not reach the field.
    QByteArray resultado;
    if (Descompactar(Blob.AsBytes(), resultado))
        Blob.setAsBytes(resultado);
}

namespace {

// libarchive may have no error text and return null, which becomes an empty string. The callers
// pass the final archive's path, so the message names that and not the temporary file.
[[noreturn]] void erroArquivo(archive* a, const QString& caminho)
{
    throw Exception(QStringLiteral("Não foi possível compactar em \"%1\": %2")
                        .arg(caminho, QString::fromLocal8Bit(archive_error_string(a) ? archive_error_string(a) : "")));
}

} // namespace

QString TZipUtils::Zipar(const QString& Caminho, const QString& ArquivoZip)
{
    Q_ASSERT_X(!Caminho.isEmpty(), "TZipUtils::Zipar", "no path");
    const QFileInfo origem(Caminho);
    QString resultado = ArquivoZip;
    QStringList arquivos;
    // Only a "*" in the last path component makes a mask; otherwise Caminho is taken as one file's
    // name.
    if (origem.fileName().contains(u'*')) {
        if (ArquivoZip.isEmpty())
            throw Exception(QStringLiteral("Informe o nome do arquivo zip"));
        const QDir pasta(Caminho.contains(u'/') ? origem.path() : QCoreApplication::applicationDirPath());
        for (const QString& nome : pasta.entryList({origem.fileName()}, QDir::Files, QDir::Name))
            arquivos << pasta.filePath(nome);
    } else {
        arquivos << Caminho;
    }
    // Only the last extension is dropped: "logs/app.old.txt" gives "logs/app.old.7z".
    if (resultado.isEmpty())
        resultado = origem.path() + u'/' + origem.completeBaseName() + QStringLiteral(".7z");

    // Written beside the target and renamed over it: a failure leaves the older archive whole.
    const QString temporario = resultado + QStringLiteral(".tmp");
    archive* a = archive_write_new();
    // Frees the writer on every way out, including the exceptions thrown by erroArquivo.
    const auto liberar = qScopeGuard([&] { archive_write_free(a); });
    if (archive_write_set_format_7zip(a) != ARCHIVE_OK ||
        archive_write_open_filename(a, QFile::encodeName(temporario).constData()) != ARCHIVE_OK)
        erroArquivo(a, resultado);
    try {
        for (const QString& caminho : arquivos) {
            QFile f(caminho);
            if (!f.open(QIODevice::ReadOnly))
                throw Exception(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(caminho, f.errorString()));
            archive_entry* e = archive_entry_new();
            // Each file has its own entry, freed at the end of its round or when something throws.
            const auto liberarEntrada = qScopeGuard([&] { archive_entry_free(e); });
            archive_entry_set_pathname_utf8(e, QFileInfo(caminho).fileName().toUtf8().constData());
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_perm(e, 0644);
            // Size, type and time belong to the header, so they are set before it is written; the
            // content follows in blocks.
            archive_entry_set_size(e, f.size());
            archive_entry_set_mtime(e, QFileInfo(caminho).lastModified().toSecsSinceEpoch(), 0);
            if (archive_write_header(a, e) != ARCHIVE_OK)
                erroArquivo(a, resultado);
            QByteArray bloco(TamanhoBloco, Qt::Uninitialized);
            // read() gives 0 at the end and -1 on an error, and both end the loop; the check of
            // f.error() afterwards tells them apart.
            for (qint64 lidos; (lidos = f.read(bloco.data(), bloco.size())) > 0;)
                if (archive_write_data(a, bloco.constData(), size_t(lidos)) < 0)
                    erroArquivo(a, resultado);
            if (f.error() != QFileDevice::NoError)
                throw Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(caminho, f.errorString()));
        }
        // Closing writes what the archive still lacks, so its result is checked before the target
        // is replaced.
        if (archive_write_close(a) != ARCHIVE_OK)
            erroArquivo(a, resultado);
    } catch (...) {
        QFile::remove(temporario);
        throw;
    }
    // QFile::rename does not overwrite an existing file, so the target has to be removed first.
    QFile::remove(resultado);
    if (!QFile::rename(temporario, resultado)) {
        QFile::remove(temporario);
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(resultado));
    }
    return resultado;
}
