/*
 * Configures the inherited converter with the resource name, two field-to-attribute pairs and
 * output for deleted rows; the constructor holds no other logic.
 */
#include "finance/FinanceiroContaMovimentoDataToJson.h"

using namespace Qt::StringLiterals;

TFinanceiroContaMovimentoDataToJson::TFinanceiroContaMovimentoDataToJson(TQueryDataSet& DataSet)
    : TQueryDataSetToJsonConverter(&DataSet)
{
    Configurar(u"account_movements"_s,
               {TMapeamentoCampo(u"CONTA_MOVIMENTO_ID"_s, u"id"_s), TMapeamentoCampo(u"VALOR_TAXA_CARTAO"_s, u"card_rate"_s)});
    GerarRecursosRegistrosExcluidos = true;
}
