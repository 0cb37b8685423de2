#pragma once

#include "platform/RelatorioObjeto.h"

class TRelatorioPagina;

// Prints the bands of another page of the report (a page marked as a sub-report) inside its
// band, from the object's position and within its width; the band grows to hold them.
class TRelatorioSubRelatorio : public TRelatorioObjeto
{
public:
    TRelatorioSubRelatorio() : TRelatorioObjeto(Tipo::SubRelatorio) {}

    QString NomePagina;
    TRelatorioPagina* Pagina = nullptr; // resolved when the layout is loaded
};
