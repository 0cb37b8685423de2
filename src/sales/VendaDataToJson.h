#pragma once

#include "data/QueryDataSetToJsonConverter.h"

// The web-API resource "sales": the sale header, named by their id.
class TVendaDataToJson : public TQueryDataSetToJsonConverter
{
public:
    explicit TVendaDataToJson(TQueryDataSet& DataSet);
};
