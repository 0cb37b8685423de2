/*
 * Turns a picture into JPEG bytes that keep to the size limits. Preparar takes a new picture:
 * bytes that are already a fitting JPEG skip the conversion, anything else is decoded, scaled by
 * ajustada and encoded by ConverterParaJPEG, and both ways end in conferir, which measures the
 * final bytes. Ajustar uses the same scaling for stored pictures but hands back what it cannot
 * read instead of raising.
 */
#include "forms/ImagemSelecao.h"

#include "data/ValidationError.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

QImage ajustada(const QImage& imagem)
{
    const QSize alvo = TImagemSelecao::TamanhoAjustado(imagem.size());
    if (alvo == imagem.size())
        return imagem;
    // The target already has the right proportions, so the ratio is ignored to get exactly that
    // size.
    return imagem.scaled(alvo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool ehJpegQueCabe(const QByteArray& dados)
{
    QBuffer buffer;
    buffer.setData(dados);
    // The reader finds the format from the content and takes the size without a full decode by
    // this code.
    QImageReader leitor(&buffer);
    return leitor.format() == "jpeg" && TImagemSelecao::TamanhoAjustado(leitor.size()) == leitor.size();
}

QImage ler(const QByteArray& dados, QObject* componente)
{
    QImage imagem;
    if (!imagem.loadFromData(dados))
        throw EValidationError(u"Não foi possível ler a imagem."_s, componente);
    return imagem;
}

QByteArray conferir(QByteArray jpeg, QObject* componente)
{
    if (TImagemSelecao::ExcedeLimite(jpeg))
        throw EValidationError(u"Imagem não pode ser maior que 150kb."_s, componente);
    return jpeg;
}

} // namespace

QSize TImagemSelecao::TamanhoAjustado(const QSize& tamanho)
{
    const qint64 w = tamanho.width();
    const qint64 h = tamanho.height();
    if (w <= LarguraMaxima && h <= AlturaMaxima)
        return tamanho;
    // 480 / w > 360 / h, without fractions.
    if (qint64(LarguraMaxima) * h > qint64(AlturaMaxima) * w)
        return QSize(int(AlturaMaxima * w / h), AlturaMaxima);
    return QSize(LarguraMaxima, int(LarguraMaxima * h / w));
}

QByteArray TImagemSelecao::ConverterParaJPEG(const QImage& imagem)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter escritor(&buffer, "jpeg");
    escritor.setQuality(QualidadeJPEG);
    // JPEG has no alpha: transparent parts become white rather than black.
    QImage opaca(imagem.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill must come before the drawing.
    opaca.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read for writing.
        QPainter pintor(&opaca);
        pintor.drawImage(0, 0, imagem);
    }
    if (!escritor.write(opaca))
        throw Exception(u"Não foi possível gravar a imagem em JPEG: %1"_s.arg(escritor.errorString()));
    return jpeg;
}

bool TImagemSelecao::ExcedeLimite(const QByteArray& jpeg)
{
    // Whole kilobytes are compared: 154623 bytes count as 150 and pass, 154624 count as 151 and do
    // not.
    return jpeg.size() / 1024 > LimiteKB;
}

QByteArray TImagemSelecao::Preparar(const QByteArray& dados, QObject* componente)
{
    // Kept byte for byte, which avoids the loss of a second encoding. The limit still applies: a
    // 400 x 300 JPEG of 200 KB is refused, not compressed again.
    if (ehJpegQueCabe(dados))
        return conferir(dados, componente);
    return Preparar(ler(dados, componente), componente);
}

QByteArray TImagemSelecao::Preparar(const QImage& imagem, QObject* componente)
{
    if (imagem.isNull())
        throw EValidationError(u"Não foi possível ler a imagem."_s, componente);
    return conferir(ConverterParaJPEG(ajustada(imagem)), componente);
}

QByteArray TImagemSelecao::Ajustar(const QByteArray& dados)
{
    if (dados.isEmpty())
        return dados;
    QImage imagem;
    // Unreadable or fitting data comes back unchanged, in whatever format it was stored.
    if (!imagem.loadFromData(dados) || TamanhoAjustado(imagem.size()) == imagem.size())
        return dados;
    return ConverterParaJPEG(ajustada(imagem));
}
