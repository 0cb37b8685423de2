#pragma once

#include "data/QueryDataSetToJsonConverter.h"

// The account movements of an entry in its web-API mirror ("account_movements"): key and card
// fee; a movement deleted here is deleted there as well.
class TFinanceiroContaMovimentoDataToJson : public TQueryDataSetToJsonConverter
{
public:
    explicit TFinanceiroContaMovimentoDataToJson(TQueryDataSet& DataSet);
};
