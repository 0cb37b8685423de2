/*
 * Converts a small drawn picture to JPEG and checks that a higher quality gives more bytes, that
 * colours survive closely, and that unreadable bytes give a null image while an empty image
 * throws.
 */
#include "registers/ImagemUtils.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

TEST(ImagemUtils, ImagemColadaViraJPEG)
{
    QImage imagem(120, 80, QImage::Format_ARGB32);
    imagem.fill(Qt::white);
    {
        QPainter p(&imagem);
        p.fillRect(10, 10, 50, 30, QColor(200, 30, 30));
    }
    // Each conversion gets its own copy, because alta is read again after being converted.
    QImage baixa = imagem, alta = imagem;
    const QByteArray jpegBaixa = TImagemUtils::ConverterParaJPEG(baixa, 10);
    const QByteArray jpegAlta = TImagemUtils::ConverterParaJPEG(alta, 95);
    ASSERT_TRUE(jpegBaixa.startsWith("\xFF\xD8\xFF"));
    EXPECT_LT(jpegBaixa.size(), jpegAlta.size()) << "the quality is honoured";
    EXPECT_EQ(alta.size(), imagem.size());
    // A JPEG's colours are near, not equal, to the picture's.
    const QColor c = alta.pixelColor(30, 20);
    EXPECT_NEAR(c.red(), 200, 12);
    EXPECT_NEAR(c.green(), 30, 12);
    EXPECT_TRUE(TImagemUtils::LerJPEG(QByteArray("não é jpeg")).isNull());
    QImage vazia;
    EXPECT_ANY_THROW(TImagemUtils::ConverterParaJPEG(vazia, 80));
}
