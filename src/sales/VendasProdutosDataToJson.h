#pragma once

#include "data/QueryDataSetToJsonConverter.h"

// The web-API resource "products": the product lines of a sale, named by their id.
class TVendasProdutosDataToJson : public TQueryDataSetToJsonConverter
{
public:
    explicit TVendasProdutosDataToJson(TQueryDataSet& DataSet);
};
