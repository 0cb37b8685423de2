#pragma once

#include <QDate>

class TDmNotaFiscal;

// Gives every listed invoice the same issue date and saves them; any refusal undoes all.
class TNotaFiscalDataEmissao
{
public:
    TNotaFiscalDataEmissao() = delete;

    static void AlterarDataEmissao(TDmNotaFiscal& NFs, const QDate& DataEmissao);
};
