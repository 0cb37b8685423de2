#pragma once

#include "shell/EntityModule.h"
#include "shell/VisualModule.h"

// The statement modules of the "CVC" menu: the statement data module, its rows edited in the
// receipt editor.
class TBaseCVCExtratoModule : public TEntityModule
{
public:
    TBaseCVCExtratoModule();
};

// "Extrato" of "CVC": the agency's own statement list.
class TCVCExtratoModule : public TBaseCVCExtratoModule
{
public:
    TCVCExtratoModule();

    // The catalogue's entry becomes this module; the list and editor are registered by name.
    static void Registrar();
};

// "Master - Extrato" of "CVC": the master franchisee's pass-through lines.
class TCVCExtratoMasterModule : public TBaseCVCExtratoModule
{
public:
    static constexpr const char* ModuleIDExtratoMaster = "{0A70EBD5-9197-4825-82BA-F93916828198}";

    TCVCExtratoMasterModule();

    static void Registrar();
};

// "Conferência Depósito" of "CVC": the deposits per receipt beside their sales.
class TConferenciaDepositoModule : public TVisualModule
{
public:
    static constexpr const char* ModuleIDConferenciaDeposito = "{68534445-99C2-4D69-BB8D-159FF800BD84}";

    TConferenciaDepositoModule();

    static void Registrar();
};
