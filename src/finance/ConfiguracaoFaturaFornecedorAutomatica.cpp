#include "finance/ConfiguracaoFaturaFornecedorAutomatica.h"

#include "data/ParamManager.h"

namespace {
QString cffaNome() { return QString::fromLatin1(TConfiguracaoFaturaFornecedorAutomatica::NomeParametro); }
} // namespace

void TConfiguracaoFaturaFornecedorAutomatica::Registrar(TParamManager& Params)
{
    if (Params.HasRemoteParams() && !Params.HasParam(cffaNome()))
        Params.RegisterParam(cffaNome(), false, TParamSystemScope::ssGlobal, TParamPersistenceScope::psRemote);
}

bool TConfiguracaoFaturaFornecedorAutomatica::Habilitada()
{
    return GetParamManager().ValorOuPadrao(cffaNome(), false).toBool();
}

void TConfiguracaoFaturaFornecedorAutomatica::Habilitar() { GetParamManager().SetParamValue(cffaNome(), true); }
void TConfiguracaoFaturaFornecedorAutomatica::Desabilitar() { GetParamManager().SetParamValue(cffaNome(), false); }
