#pragma once

// Start-up of the service-invoice screens: the person editor learns whether the taxes come
// computed by the issue route, and the rules register and the sales-by-product report join the
// modules. Called after the billing screens.
void RegistrarTelasNotasFiscais();
