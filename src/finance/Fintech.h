#pragma once

#include "finance/ContaConsts.h"

#include <QString>

// Paths of the web application's billing-account pages (opened through a signed-in link).
class TFintech
{
public:
    // "billing_accounts/<kind>".
    static QString GerarURLCadastrarCobranca(TContaCobrancaTipo Tipo);
    // "billing_accounts/<kind>/<id>/edit".
    static QString GerarURLEditarCobranca(TContaCobrancaTipo Tipo, const QString& ContaCobrancaID);
};
