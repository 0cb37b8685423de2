#pragma once

#include "platform/RelatorioObjeto.h"

// A line from the object's top-left corner: horizontal when its height is 0, vertical when its
// width is 0, diagonal otherwise.
class TRelatorioLinha : public TRelatorioObjeto
{
public:
    TRelatorioLinha() : TRelatorioObjeto(Tipo::Linha) {}

    QColor Cor = Qt::black;
    double Espessura = 0.2;
    Qt::PenStyle Estilo = Qt::SolidLine;
};
