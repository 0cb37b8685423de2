#include "platform/ZipUtils.h"

#include "platform/Exception.h"
#include "platform/Field.h"

#include <QBuffer>
#include <QIODevice>
#include <zlib.h>

namespace {

constexpr int TamanhoBloco = 256 * 1024;
// windowBits 15 plus 16: a gzip header and trailer instead of zlib's.
constexpr int JanelaGzip = 15 + 16;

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
            flush = lidos == 0 || Origem.atEnd() ? Z_FINISH : Z_NO_FLUSH;
            z.next_in = reinterpret_cast<Bytef*>(entrada.data());
            z.avail_in = uInt(lidos);
            do {
                z.next_out = reinterpret_cast<Bytef*>(saida.data());
                z.avail_out = uInt(saida.size());
                deflate(&z, flush);
                escrever(Destino, saida.constData(), saida.size() - qint64(z.avail_out));
            } while (z.avail_out == 0);
        } while (flush != Z_FINISH);
    } catch (...) {
        deflateEnd(&z);
        throw;
    }
    deflateEnd(&z);
}

bool TZipUtils::DescompactarStream(QIODevice& Origem, QIODevice& Destino)
{
    z_stream z{};
    if (inflateInit2(&z, JanelaGzip) != Z_OK)
        return false;
    QByteArray entrada(TamanhoBloco, Qt::Uninitialized), saida(TamanhoBloco, Qt::Uninitialized);
    int r = Z_OK;
    bool ok = true;
    while (ok && r != Z_STREAM_END) {
        const qint64 lidos = Origem.read(entrada.data(), entrada.size());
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
    inflateEnd(&z);
    return ok;
}

QByteArray TZipUtils::Compactar(const QByteArray& Dados)
{
    QByteArray origem = Dados, resultado;
    QBuffer entrada(&origem), saida(&resultado);
    entrada.open(QIODevice::ReadOnly);
    saida.open(QIODevice::WriteOnly);
    CompactarStream(entrada, saida);
    return resultado;
}

bool TZipUtils::Descompactar(const QByteArray& Dados, QByteArray& Resultado)
{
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
    QByteArray resultado;
    if (Descompactar(Blob.AsBytes(), resultado))
        Blob.setAsBytes(resultado);
}
