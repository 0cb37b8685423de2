#pragma once

#include <QFont>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <vector>

// The glyphs one line of text was measured with: shaped at TRelatorioMedidor::Resolucao, so that
// a PDF at that resolution draws them as they are instead of shaping the text a second time.
// Empty when the line is drawn from its text (not plain Latin-1, several fonts, decorations).
struct TRelatorioGlifos
{
    QString Texto; // the line they were made for
    QFont Fonte;
    QRawFont Bruta;
    qint32 X0 = 0; // the first glyph's x, 1/64 px from the line's start; all sit on the baseline
    // Per glyph: its index in the low 16 bits, the signed distance to the next one (1/64 px) in
    // the high 16.
    std::vector<quint32> Dados;

    bool Servem(const QString& linha, const QFont& fonte) const
    {
        return !Dados.empty() && Texto == linha && Fonte == fonte;
    }
};

// Text measures in mm, taken at a fixed high resolution without hinting, so that the lines a
// report prepares are the same on screen, on paper and in PDF. Main thread only (fonts, cache).
class TRelatorioMedidor
{
public:
    struct TMetricas
    {
        double AlturaLinha = 0;
        double Ascendente = 0;
    };

    static TMetricas Metricas(const QFont& fonte);
    // With `glifos`, the glyphs it was measured with too.
    static double Largura(const QFont& fonte, const QString& texto, TRelatorioGlifos* glifos = nullptr);
    // The text broken into lines of at most `largura` mm: at line breaks, then between words,
    // and inside a word longer than the width.
    // With `larguras`, the width of each line too; with `glifos`, the glyphs of each line.
    static QStringList Quebrar(const QFont& fonte, const QString& texto, double largura,
                               std::vector<double>* larguras = nullptr, std::vector<TRelatorioGlifos>* glifos = nullptr);
    // The height in mm of HTML laid out in `largura` mm.
    static double AlturaRico(const QFont& fonte, const QString& html, double largura);
    // The resolution of the measures, dots per inch.
    static constexpr double Resolucao = 600;
};
