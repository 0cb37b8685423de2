#pragma once

class TParamManager;

// Each library's contributions, lowest first, before any screen: what the program and its
// end-to-end test start with.
void RegistrarPrograma(TParamManager& Params);
