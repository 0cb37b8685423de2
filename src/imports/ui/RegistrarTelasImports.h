#pragma once

// Start-up of the import screens: the sale editor's import service, the person editor's
// integration logins and the query screens by class name. Called once by the program's start-up.
void RegistrarTelasImports();
