#pragma once

// Start-up of the import screens: the query screens the integration descriptors name by class
// the CVC statement module of the catalogue and the CVC settings page.
void RegistrarTelasImportacao();
