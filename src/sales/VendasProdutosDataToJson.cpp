/*
 * Sets up the JSON converter of sale product lines, which exposes VENDAS_PRODUTOS_ID as "id".
 */
#include "sales/VendasProdutosDataToJson.h"

using namespace Qt::StringLiterals;

TVendasProdutosDataToJson::TVendasProdutosDataToJson(TQueryDataSet& DataSet) : TQueryDataSetToJsonConverter(&DataSet)
{
    Configurar(u"products"_s, {TMapeamentoCampo(u"VENDAS_PRODUTOS_ID"_s, u"id"_s)});
}
