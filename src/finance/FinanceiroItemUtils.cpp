/*
 * Turns an item kind code into its display text by scanning a small static table; the comparison
 * is exact and case-sensitive, so "fat" finds nothing.
 */
#include "finance/FinanceiroItemUtils.h"

using namespace Qt::StringLiterals;

QString TFinanceiroItemUtils::Descricao(const QString& Tipo)
{
    static const std::pair<QString, QString> textos[] = {
        {u"SAL"_s, u"Saldo"_s},     {u"FAT"_s, u"Faturar"_s},    {u"RMB"_s, u"Reembolso"_s},
        {u"CVC"_s, u"CVC"_s},       {u"LEI"_s, u"Lei Kandir"_s}, {u"MUL"_s, u"Multa"_s},
        {u"REI"_s, u"Retido pelo Intermediário"_s}};
    for (const auto& [codigo, texto] : textos)
        if (codigo == Tipo)
            return texto;
    return {};
}
