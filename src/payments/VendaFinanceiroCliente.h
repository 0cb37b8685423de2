#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <QVariant>

class TParamManager;

// Finance entries of a sale's client side: for now the expected receipt dates of card payments
// and the card fee settings the payment module reads.
class TVendaFinanceiroCliente
{
public:
    TVendaFinanceiroCliente() = delete;

    static constexpr int DiasRecebimentoCreditoPadrao = 30;

    // "DiasRecebimentoCredito": company scope, on the server, default 30.
    static void Registrar(TParamManager& Params);

    // Data plus "DiasRecebimentoCredito" days, moved forward off a weekend.
    static QDate PrevisaoRecebimentoCartao(const QDate& Data);
    static QDate PrevisaoRecebimentoCartao(const QDate& Data, int Dias);
    // A debit card is received on the first weekday after the day following the sale.
    static QDate PrevisaoRecebimentoDebito(const QDate& Data);

    // A card fee setting ("TaxaCartaoCredito", "TaxaCartaoDebito") as a percentage: empty is 0 %;
    // text not in the program's number format raises EValidationError naming the setting.
    static Currency TaxaCartaoConfigurada(const QString& NomeConfiguracao, const QVariant& Valor);
    static Currency TaxaCartaoConfigurada(const QString& NomeConfiguracao);
};
