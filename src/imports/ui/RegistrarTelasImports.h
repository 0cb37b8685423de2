#pragma once

// Start-up of the import screens: the CVC settings page joins the classes the settings dialog
// finds by name.
void RegistrarTelasImports();
