#pragma once

class TParamManager;

// The commission settings of the company, and the plans module shared through the lookup
// registry and named by class; once at start-up, after the sales.
void RegistrarComissoes(TParamManager& Params);
