#pragma once

// The sales' screen helpers shared through the lookup registry (after RegistrarSales).
void RegistrarTelasVendas();
