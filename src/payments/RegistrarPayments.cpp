#include "payments/RegistrarPayments.h"

#include "payments/VendaFinanceiroCliente.h"

void RegistrarPayments(TParamManager& Params)
{
    TVendaFinanceiroCliente::Registrar(Params);
}
