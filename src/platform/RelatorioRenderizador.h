#pragma once

#include "platform/RelatorioPreparado.h"

class QPainter;
class QPagedPaintDevice;

// Draws prepared pages with QPainter: onto a screen image (preview, JPEG), a PDF writer or a
// printer. Each object is drawn only for the destinations it is meant for.
class TRelatorioRenderizador
{
public:
    // The page at `pixelsPorMm` device pixels per mm, its top-left corner at `origem` (pixels).
    static void DesenharPagina(QPainter& painter, const TRelatorioPaginaPreparada& pagina, double pixelsPorMm,
                               TRelatorioDestino destino, QPointF origem = QPointF());
    // Pages [de, ate] (0-based, inclusive; ate < 0: to the end) onto a paged device, each page
    // with its own size and no margins. The painter must not be active on the device.
    static void Imprimir(QPagedPaintDevice& dispositivo, const TRelatorioPreparado& preparado, int de = 0,
                         int ate = -1, int copias = 1, TRelatorioDestino destino = TRelatorioDestino::Papel);
    // Sets the device's page to the prepared page's size, without margins.
    static void DefinirPagina(QPagedPaintDevice& dispositivo, const TRelatorioPaginaPreparada& pagina);
};
