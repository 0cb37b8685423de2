#pragma once

// Start-up of the import screens: the query screens the integration descriptors name by class,
// the CVC statement module of the catalogue, the integration configurations module, the CVC
// settings page, the sale editor's import service and the person editor's integration logins.
void RegistrarTelasImportacao();
