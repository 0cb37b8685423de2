/*
 * Combines the running version with the global setting, which is read on each call and falls back
 * to false.
 */
#include "shell/UsoInternoAtivo.h"

#include "data/ParamManager.h"
#include "shell/AnalyticsConfig.h"
#include "shell/VersaoUtils.h"

bool UsoInternoAtivo()
{
    const TParamManager& params = GetParamManager();
    const QString nome = TAnalyticsConfig::ParamUsoInterno();
    const bool configurado = params.ValorOuPadrao(nome, false).toBool();
    return TAnalyticsConfig::ModoUsoInterno(TVersaoUtils::VersaoAtual(), configurado);
}
