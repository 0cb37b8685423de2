#include "invoices/RegistrarInvoices.h"

#include "invoices/NotaFiscalDataClient.h"

void RegistrarInvoices(TParamManager& Params) { TDmNotaFiscal::Registrar(Params); }
