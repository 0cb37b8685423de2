#pragma once

class TParamManager;

// Start-up of the service invoices: their company settings and the data module's lookup
// registration. Called once by the program's start-up, after the billing library.
void RegistrarInvoices(TParamManager& Params);
