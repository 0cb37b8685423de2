#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

class QObject;

// Rules for a person's photo or a company's logo: a JPEG of at most 480 x 360 and 150 KB.
// Pictures are scaled down first and only then measured, so a big photo that fits once scaled
// is taken.
struct TImagemSelecao
{
    static constexpr int LarguraMaxima = 480;
    static constexpr int AlturaMaxima = 360;
    static constexpr int LimiteKB = 150;
    static constexpr int QualidadeJPEG = 95;

    // The size that fits 480 x 360 keeping the proportions (truncated); unchanged when it fits.
    static QSize TamanhoAjustado(const QSize& tamanho);
    static QByteArray ConverterParaJPEG(const QImage& imagem);

    // A chosen or pasted picture made ready to store: a JPEG that already fits is kept as it
    // is, anything else is scaled to fit and stored as JPEG. EValidationError on componente
    // when it is no picture or still over 150 KB.
    static QByteArray Preparar(const QByteArray& dados, QObject* componente = nullptr);
    static QByteArray Preparar(const QImage& imagem, QObject* componente = nullptr);
    // A stored picture larger than 480 x 360 scaled down (no size check); empty stays empty.
    static QByteArray Ajustar(const QByteArray& dados);

    static bool ExcedeLimite(const QByteArray& jpeg);
};
