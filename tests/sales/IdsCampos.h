#pragma once

#include "sales/VendaCamposReceitaDesconto.h"

#include <QStringList>

// The ids of a list of sale value fields, in order.
inline QStringList idsCampos(const TListaCampos& campos)
{
    QStringList r;
    for (const TCampo& c : campos)
        r << c.ID;
    return r;
}
