#pragma once

#include "platform/RelatorioObjeto.h"

// A frame: a rectangle (rounded when Raio > 0) or an ellipse, with a border and a fill.
class TRelatorioForma : public TRelatorioObjeto
{
public:
    enum class Desenho { Retangulo, Elipse };

    TRelatorioForma() : TRelatorioObjeto(Tipo::Forma) {}

    Desenho Forma = Desenho::Retangulo;
    QColor Cor = Qt::black;
    double Espessura = 0.2;
    Qt::PenStyle Estilo = Qt::SolidLine;
    QColor Fundo = Qt::transparent;
    double Raio = 0;
};
