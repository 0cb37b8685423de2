/*
 * Maps account kinds to their stored codes, and those codes to display text, through two
 * independent lookups that share only the header's constants.
 */
#include "finance/TipoConta.h"

using namespace Qt::StringLiterals;

QString TipoConta::Codigo(TTipoConta Tipo)
{
    switch (Tipo) {
    case TTipoConta::tcCorrente: return QString::fromLatin1(Corrente);
    case TTipoConta::tcCartaoCredito: return QString::fromLatin1(CartaoCredito);
    case TTipoConta::tcCaixa: return QString::fromLatin1(Caixa);
    case TTipoConta::tcCheque: return QString::fromLatin1(Cheque);
    // The kinds tcContaBoleto, tcCorrenteCaixa and tcTodos end here, and so would a new kind until
    // it gets a case.
    default: return {};
    }
}

QString TipoConta::Texto(const QString& Codigo)
{
    if (Codigo == QLatin1String(Corrente))
        return u"Conta Corrente"_s;
    if (Codigo == QLatin1String(CartaoCredito))
        return u"Cartão de Crédito"_s;
    if (Codigo == QLatin1String(Caixa))
        return u"Caixa"_s;
    if (Codigo == QLatin1String(Cheque))
        return u"Cheques"_s;
    return {};
}
