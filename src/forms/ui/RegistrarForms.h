#pragma once

class TParamManager;

// Start-up of the forms library: the settings of its screens (the theme, the printing of grids,
// the grids' layout files). Called once by the program before any screen opens.
void RegistrarForms(TParamManager& Params);
