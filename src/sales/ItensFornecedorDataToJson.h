#pragma once

#include "data/QueryDataSetToJsonConverter.h"

// The web-API resource "vendor_items": the supplier items of a sale, named by their id.
class TItensFornecedorDataToJson : public TQueryDataSetToJsonConverter
{
public:
    explicit TItensFornecedorDataToJson(TQueryDataSet& DataSet);
};
