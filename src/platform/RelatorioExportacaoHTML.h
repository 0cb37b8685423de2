#pragma once

#include "platform/RelatorioPreparado.h"

#include <QString>

// A prepared report as one HTML file of fixed width: every page a block of its size, texts and
// frames placed where they print, pictures as embedded PNG; no background, not centred.
class TRelatorioExportacaoHTML
{
public:
    static QString Html(const TRelatorioPreparado& preparado, const QString& titulo);
    static void Exportar(const TRelatorioPreparado& preparado, const QString& arquivo, const QString& titulo);
};
