#pragma once

#include "data/QueryDataSetToJsonConverter.h"

// The web-API mirror of finance entries ("bills"): the entry's key, with its new or changed
// account movements nested.
class TFinanceiroDataToJson : public TQueryDataSetToJsonConverter
{
public:
    explicit TFinanceiroDataToJson(TQueryDataSet& DataSet);
};
