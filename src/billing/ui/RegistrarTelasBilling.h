#pragma once

// The bank-billing screens' modules, at start-up after RegistrarBilling.
void RegistrarTelasBilling();
