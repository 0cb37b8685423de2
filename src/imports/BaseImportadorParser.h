#pragma once

#include "imports/VendaVO.h"

// Base of the converters of an outside sale into the value objects: fills Venda, which it does
// not own.
class TBaseImportadorParser
{
public:
    explicit TBaseImportadorParser(Importacao::TVendaVO& VendaVO) : Venda(VendaVO) {}
    virtual ~TBaseImportadorParser() = default;

protected:
    Importacao::TVendaVO& Venda;
};
