#pragma once

#include "data/ParamManager.h"
#include "forms/ui/TemaDX.h"
#include "shell/AnalyticsConfig.h"
// The window keeps a guarded pointer to its bar manager: the class must be complete here.
#include "shell/ui/BarManager.h"
#include "shell/ui/MainForm.h"

// The settings the main window reads, registered for the session when the test's program did not
// register them; the window then closes without asking.
inline void RegistrarParametrosJanelaPrincipal()
{
    TParamManager& p = GetParamManager();
    const auto registrar = [&p](const QString& nome, const QVariant& padrao) {
        if (!p.HasParam(nome))
            p.RegisterParam(nome, padrao, TParamSystemScope::ssUser, TParamPersistenceScope::psSession);
    };
    registrar(TTemaDX::NomeParametro(), TTemaDX::Claro());
    registrar(QStringLiteral("UserCompany"), QString());
    registrar(TFormMain::ParamNaoPerguntarParaFechar(), true);
    registrar(TFormMain::ParamResumoGeralExpandido(), false);
    registrar(TFormMain::ParamHabilitarDashboard(), false);
    registrar(TFormMain::ParamEnderecoLink(), QStringLiteral("https://link.zinvo.invalid/ir"));
    registrar(TAnalyticsConfig::ParamUsoInterno(), false);
    p.SetParamValue(TFormMain::ParamNaoPerguntarParaFechar(), true);
}
