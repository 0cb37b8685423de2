#pragma once

class TParamManager;

// Start-up of the invoices library: the invoice category settings, the invoice services the
// sale payments reach and the balance mover of the finance entries, through TAppRegistry. Called
// once by the program's start-up, after the sales library.
void RegistrarBilling(TParamManager& Params);
