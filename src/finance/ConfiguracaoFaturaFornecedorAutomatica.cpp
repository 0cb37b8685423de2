/*
 * Keeps one on/off setting in the parameter manager: registered as false, then read and written by
 * the static methods under the same name.
 */
#include "finance/ConfiguracaoFaturaFornecedorAutomatica.h"

#include "data/ParamItem.h"
#include "data/ParamManager.h"

void TConfiguracaoFaturaFornecedorAutomatica::RegistrarParametro(TParamManager& Params)
{
    const QString nome = QString::fromLatin1(Parametro);
    // Registering only when the name is absent lets this run again without replacing a parameter
    // the manager already holds.
    if (!Params.HasParam(nome))
        Params.RegisterParam(nome, false, TParamSystemScope::ssGlobal, TParamPersistenceScope::psRemote);
}

bool TConfiguracaoFaturaFornecedorAutomatica::Habilitada()
{
    return GetParamManager().ParamByName(QString::fromLatin1(Parametro)).AsBoolean();
}

void TConfiguracaoFaturaFornecedorAutomatica::Habilitar()
{
    GetParamManager().ParamByName(QString::fromLatin1(Parametro)).SetAsBoolean(true);
}

void TConfiguracaoFaturaFornecedorAutomatica::Desabilitar()
{
    GetParamManager().ParamByName(QString::fromLatin1(Parametro)).SetAsBoolean(false);
}
