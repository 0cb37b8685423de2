#include "invoices/RegistrarInvoices.h"

#include "data/AppRegistry.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/RegraNotaFiscalDataClient.h"
#include "invoices/VendasPorProdutoDataClient.h"

void RegistrarInvoices(TParamManager& Params)
{
    TDmNotaFiscal::Registrar(Params);
    TDmRegraNotaFiscal::Registrar();
    // The catalogue names them: the registers' modules find their data modules by class name.
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TDmRegraNotaFiscal::staticMetaObject))
        registro.AddClass<TDmRegraNotaFiscal>();
    if (!registro.FindClass(TDmVendasPorProduto::staticMetaObject))
        registro.AddClass<TDmVendasPorProduto>();
}
