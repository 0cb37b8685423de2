#pragma once

#include <QByteArray>

class QImage;

// Pictures pasted into the image screens are kept as JPEG.
class TImagemUtils
{
public:
    TImagemUtils() = delete;

    // Replaces the picture by the JPEG of its pixels at the quality (1 to 100) and returns the
    // JPEG's bytes. Raises Exception when libjpeg refuses the picture.
    static QByteArray ConverterParaJPEG(QImage& Picture, int CompressionQuality);
    // The pixels of a JPEG; a null image for data that is no JPEG.
    static QImage LerJPEG(const QByteArray& Dados);
};
