#pragma once

#include <QString>

// Who takes the service of an invoice: the sale's payer, the supplier or the representative.
enum class TTipoTomador { ttPagante, ttFornecedor, ttRepresentante, ttNenhum };

class TNotaFiscalTipoTomador
{
public:
    TNotaFiscalTipoTomador() = delete;

    // "P", "F", "R" both ways; anything else (and ttNenhum) raises "Tipo de tomador inexistente".
    static TTipoTomador TipoTomador(const QString& Codigo);
    static QString TipoTomador(TTipoTomador Tipo);
};
