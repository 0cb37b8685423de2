#pragma once

class TParamManager;

// The marketing screens by class name, the label printing of the lists and its layout dialog;
// once at start-up.
void RegistrarTelasComissoes(TParamManager& Params);
