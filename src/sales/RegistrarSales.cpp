/*
 * Runs the sale module's own registration first, then that of the registers.
 */
#include "sales/RegistrarSales.h"

#include "data/LookupData.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/RegistrarRegistrosVenda.h"

void RegistrarSales(TParamManager& Params)
{
    TDmBaseVendaClient::Registrar(Params);
    RegistrarRegistrosVenda();
}
