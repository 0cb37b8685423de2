#pragma once

#include "platform/RelatorioPreparado.h"

#include <QString>

// A prepared report as plain text: each text line put on a grid of characters by its position,
// without frames, empty lines or empty columns (runs of blank columns shrink to one). Also what
// the dot-matrix printing prints.
class TRelatorioExportacaoTexto
{
public:
    static constexpr double LarguraCaractere = 2.0; // mm
    static constexpr double AlturaLinha = 4.2;      // mm

    static QString Texto(const TRelatorioPreparado& preparado);
    // A pre-printed form's text: every text line at the cell of its position on a grid of that
    // cell size (mm), aligned inside its object's cells; blank lines and columns kept, pages
    // one after the other without page breaks, each of at least linhasPorPagina lines.
    static QString TextoGrade(const TRelatorioPreparado& preparado, double larguraCelula, double alturaCelula,
                              int linhasPorPagina = 0);
    // UTF-8; ERelatorioErro when the file cannot be written.
    static void Exportar(const TRelatorioPreparado& preparado, const QString& arquivo);
};
