#pragma once

#include "sales/VendaDataToJson.h"

// The web-API mirror of the sales a statement import creates: every changed sale is sent, not
// only the current one.
class TCVCExtratoVendaDataToJson : public TVendaDataToJson
{
public:
    explicit TCVCExtratoVendaDataToJson(TQueryDataSet& DataSet);
};
