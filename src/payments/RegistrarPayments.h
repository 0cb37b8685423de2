#pragma once

class TParamManager;

// Start-up of the sale payments library: its settings. Called once, after the sales library.
void RegistrarPayments(TParamManager& Params);
