#pragma once

class TParamManager;

// Start-up of the sales library: the sale module as a lookup and its settings. Called once by the
// program's start-up, after the finance library.
void RegistrarSales(TParamManager& Params);
