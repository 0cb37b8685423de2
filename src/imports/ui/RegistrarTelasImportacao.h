#pragma once

// Start-up of the import screens: the query screens the integration descriptors name by class
// and the CVC statement module of the catalogue.
void RegistrarTelasImportacao();
