#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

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
    static double Largura(const QFont& fonte, const QString& texto);
    // The text broken into lines of at most `largura` mm: at line breaks, then between words,
    // and inside a word longer than the width.
    // With `larguras`, the width of each line too.
    static QStringList Quebrar(const QFont& fonte, const QString& texto, double largura,
                               std::vector<double>* larguras = nullptr);
    // The height in mm of HTML laid out in `largura` mm.
    static double AlturaRico(const QFont& fonte, const QString& html, double largura);
    // The resolution of the measures, dots per inch.
    static constexpr double Resolucao = 600;
};
