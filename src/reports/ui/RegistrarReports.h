#pragma once

class TParamManager;

// Start-up of the report layer: reports preview and print through the program's windows; the
// settings of the documents are registered before login. Called once by the program.
void RegistrarReports(TParamManager& Params);
