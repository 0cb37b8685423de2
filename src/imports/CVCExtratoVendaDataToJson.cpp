/*
 * Switches the inherited sale serializer from one record to all.
 */
#include "imports/CVCExtratoVendaDataToJson.h"

TCVCExtratoVendaDataToJson::TCVCExtratoVendaDataToJson(TQueryDataSet& DataSet) : TVendaDataToJson(DataSet)
{
    GerarJsonDeTodosRegistros = true;
}
