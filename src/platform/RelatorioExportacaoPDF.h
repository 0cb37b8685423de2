#pragma once

#include "platform/RelatorioPreparado.h"

#include <QString>

// A prepared report as a PDF file: fonts embedded, PDF/A-1b, every page at its own size. Objects
// meant only for the screen are left out.
class TRelatorioExportacaoPDF
{
public:
    static constexpr int Resolucao = 600;
    // ERelatorioErro when the file cannot be written.
    static void Exportar(const TRelatorioPreparado& preparado, const QString& arquivo, const QString& titulo);
};
