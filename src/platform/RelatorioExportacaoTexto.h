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
    // UTF-8; ERelatorioErro when the file cannot be written.
    static void Exportar(const TRelatorioPreparado& preparado, const QString& arquivo);
};
