#pragma once

#include "shell/VisualModule.h"

#include <QString>

class TFormExtratoConta;

// "&Extrato de Conta" of "&Financeiro": the account statement, also opened on one account from
// the balances widget.
class TExtratoContaModule : public TVisualModule
{
public:
    TExtratoContaModule();

    static void Registrar();
    static TExtratoContaModule* Instancia();

    // The statement of the account in a new tab (searched at once); null when the window took no
    // tab for it.
    TFormExtratoConta* AbrirExtratoConta(const QString& ContaID);
};
