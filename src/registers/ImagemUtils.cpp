/*
 * Converts pictures to JPEG bytes and back with libjpeg, working in memory. The library reports a
 * fatal error through a callback that must not return, so sairComErro jumps back into comprimir or
 * descomprimir, which release the codec and return false. The public methods turn that result into
 * an exception when writing and into a null image when reading.
 */
#include "registers/ImagemUtils.h"

#include "platform/Exception.h"

#include <QImage>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

// The standard error manager must stay the first member: libjpeg keeps a pointer to it alone, and
// sairComErro casts that pointer back to the whole structure.
struct TErroJpeg
{
    jpeg_error_mgr padrao;
    std::jmp_buf salto;
    char mensagem[JMSG_LENGTH_MAX];
};

void sairComErro(j_common_ptr info)
{
    auto* erro = reinterpret_cast<TErroJpeg*>(info->err);
    (*info->err->format_message)(info, erro->mensagem);
    // Lands in the setjmp of the running helper, which then returns 1. The message is formatted
    // beforehand, while the codec's state still exists.
    std::longjmp(erro->salto, 1);
}

// Plain C state only between setjmp and longjmp: nothing with a destructor lives there.
bool comprimir(const QImage& rgb, int qualidade, unsigned char** saida, unsigned long* tamanho, TErroJpeg& erro)
{
    jpeg_compress_struct c{};
    c.err = jpeg_std_error(&erro.padrao);
    erro.padrao.error_exit = sairComErro;
    if (setjmp(erro.salto)) {
        jpeg_destroy_compress(&c);
        return false;
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, saida, tamanho);
    c.image_width = JDIMENSION(rgb.width());
    c.image_height = JDIMENSION(rgb.height());
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, qualidade, TRUE);
    jpeg_start_compress(&c, TRUE);
    // jpeg_write_scanlines advances next_scanline. Rows go one at a time because QImage pads each
    // to 4 bytes: a row 5 pixels wide has 15 bytes of data but takes 16.
    while (c.next_scanline < c.image_height) {
        JSAMPROW linha = const_cast<JSAMPROW>(rgb.constScanLine(int(c.next_scanline)));
        jpeg_write_scanlines(&c, &linha, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return true;
}

bool descomprimir(const QByteArray& dados, QImage& imagem, TErroJpeg& erro)
{
    jpeg_decompress_struct d{};
    d.err = jpeg_std_error(&erro.padrao);
    erro.padrao.error_exit = sairComErro;
    if (setjmp(erro.salto)) {
        jpeg_destroy_decompress(&d);
        return false;
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(dados.constData()), (unsigned long)dados.size());
    jpeg_read_header(&d, TRUE);
    // Set after the header is read, which chooses a default, and before decompression starts, so a
    // grey JPEG also fills three bytes per pixel.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    // The image belongs to the caller, so a later jump out of the loop skips no destructor.
    imagem = QImage(int(d.output_width), int(d.output_height), QImage::Format_RGB888);
    while (d.output_scanline < d.output_height) {
        JSAMPROW linha = imagem.scanLine(int(d.output_scanline));
        jpeg_read_scanlines(&d, &linha, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return true;
}

} // namespace

QByteArray TImagemUtils::ConverterParaJPEG(QImage& Picture, int CompressionQuality)
{
    if (Picture.isNull())
        throw Exception(QStringLiteral("Não há imagem para converter em JPEG."));
    const QImage rgb = Picture.convertToFormat(QImage::Format_RGB888);
    TErroJpeg erro{};
    unsigned char* saida = nullptr;
    unsigned long tamanho = 0;
    // A quality of 0 becomes 1 and 150 becomes 100.
    const bool ok = comprimir(rgb, std::clamp(CompressionQuality, 1, 100), &saida, &tamanho, erro);
    QByteArray jpeg;
    if (ok && saida)
        jpeg = QByteArray(reinterpret_cast<const char*>(saida), qsizetype(tamanho));
    // jpeg_mem_dest allocates with malloc and leaves the buffer to its caller; the bytes have been
    // copied by now.
    std::free(saida);
    if (!ok)
        throw Exception(QStringLiteral("Não foi possível converter a imagem em JPEG: %1").arg(QString::fromLocal8Bit(erro.mensagem)));
    Picture = LerJPEG(jpeg);
    return jpeg;
}

QImage TImagemUtils::LerJPEG(const QByteArray& Dados)
{
    QImage imagem;
    TErroJpeg erro{};
    // A failed read may leave a partly filled picture in imagem, so a null one is returned
    // instead.
    if (Dados.isEmpty() || !descomprimir(Dados, imagem, erro))
        return {};
    return imagem;
}
