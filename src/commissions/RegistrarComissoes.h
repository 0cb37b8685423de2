#pragma once

class TParamManager;

// The commission settings of the company, the plans module shared through the lookup registry and
// named by class, and the payment module named by class; once at start-up, after the sales.
void RegistrarComissoes(TParamManager& Params);
