#pragma once

// The finance screens' modules and shared editor kinds, at start-up after RegistrarFinance.
void RegistrarTelasFinanceiro();
