#include "sales/RegistrarSales.h"

#include "data/LookupData.h"
#include "sales/BaseVendaDataClient.h"

void RegistrarSales(TParamManager& Params) { TDmBaseVendaClient::Registrar(Params); }
