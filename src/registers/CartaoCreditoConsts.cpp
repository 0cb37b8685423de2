/*
 * Gives the card kinds' display names and the brand list, which is built on first use and returned
 * by reference.
 */
#include "registers/CartaoCreditoConsts.h"

using namespace Qt::StringLiterals;

QString DescricaoTipoCartao(TTipoCartao Tipo) { return Tipo == TTipoCartao::tcCredito ? u"Crédito"_s : u"Débito"_s; }

const QStringList& OperadorasCartao()
{
    static const QStringList operadoras = {u"Amex"_s, u"Diners"_s, u"Hipercard"_s, u"MasterCard"_s, u"Visa"_s, u"Elo"_s};
    return operadoras;
}
