/*
 * Ties the sale dataset to the converter and exposes ID as id.
 */
#include "sales/VendaDataToJson.h"

using namespace Qt::StringLiterals;

TVendaDataToJson::TVendaDataToJson(TQueryDataSet& DataSet) : TQueryDataSetToJsonConverter(&DataSet)
{
    Configurar(u"sales"_s, {TMapeamentoCampo(u"ID"_s, u"id"_s)});
}
