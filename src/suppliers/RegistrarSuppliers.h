#pragma once

class TParamManager;

// Start-up of the built-in supplier integrations: their import data modules by class name, their
// descriptors in the integration registry, and the settings their query screens keep. Called once by the program's start-up.
void RegistrarSuppliers(TParamManager& Params);
