/*
 * Sends supplier items to the web API with FINANCEIRO_ITEM_ID as their JSON id.
 */
#include "sales/ItensFornecedorDataToJson.h"

using namespace Qt::StringLiterals;

TItensFornecedorDataToJson::TItensFornecedorDataToJson(TQueryDataSet& DataSet) : TQueryDataSetToJsonConverter(&DataSet)
{
    Configurar(u"vendor_items"_s, {TMapeamentoCampo(u"FINANCEIRO_ITEM_ID"_s, u"id"_s)});
}
