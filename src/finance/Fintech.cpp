/*
 * Builds relative paths, without host or leading slash, with the account kind written as its code
 * from ContaConsts.
 */
#include "finance/Fintech.h"

using namespace Qt::StringLiterals;

QString TFintech::GerarURLCadastrarCobranca(TContaCobrancaTipo Tipo)
{
    return u"billing_accounts/%1"_s.arg(ContaConsts::Codigo(Tipo));
}

QString TFintech::GerarURLEditarCobranca(TContaCobrancaTipo Tipo, const QString& ContaCobrancaID)
{
    return u"billing_accounts/%1/%2/edit"_s.arg(ContaConsts::Codigo(Tipo), ContaCobrancaID);
}
