#pragma once

// Start-up of the service-invoice screens: the person editor learns whether the taxes come
// computed by the issue route. Called after the billing screens.
void RegistrarTelasNotasFiscais();
