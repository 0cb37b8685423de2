/*
 * Binds the data set to the converter, sending FINANCEIRO_ID as "id" under "bills".
 */
#include "finance/FinanceiroDataToJson.h"

using namespace Qt::StringLiterals;

TFinanceiroDataToJson::TFinanceiroDataToJson(TQueryDataSet& DataSet) : TQueryDataSetToJsonConverter(&DataSet)
{
    Configurar(u"bills"_s, {TMapeamentoCampo(u"FINANCEIRO_ID"_s, u"id"_s)});
}
