#pragma once

class TNFEManager;

// The cities the engine serves, registered in a fixed order once after login
// (grRegistrarProvedoresCidade). Cities already registered are left as they are.
void RegistrarNotasFiscaisEletronicas(TNFEManager& Manager);
void RegistrarNotasFiscaisEletronicas();
