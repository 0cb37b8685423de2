#pragma once

#include "shell/EntityModule.h"

class TIntegracaoZinvo;

// "&Integrações" of "&Cadastros": the integration configurations and the web-API access tokens,
// each record in its own editor. FIntegracao is the descriptor the next configuration editor is
// prepared with (the registry owns it).
class TIntegracaoModule : public TEntityModule
{
public:
    TIntegracaoModule();

    static void Registrar();
    static TIntegracaoModule* Instancia();

    TFormBaseEditDx* CreateManForm(TCustomDM* ADataModule) override;
    // The token editor for a token record, the configuration editor otherwise.
    const QMetaObject* GetManFormClass(TCustomDM* ADataModule) override;

    TIntegracaoZinvo* FIntegracao = nullptr;
};
