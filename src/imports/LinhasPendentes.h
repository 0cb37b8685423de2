#pragma once

class TDmBaseVendaClient;

// Cancels the sale's pending line changes with what hangs on the lines (passengers, legs and
// the automatic client and supplier items): details of a line that is gone would fail the save.
void CancelarLinhasPendentes(TDmBaseVendaClient& Venda);
