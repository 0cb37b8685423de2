/*
 * Clones the shared roles module for a combo, binds the clone's data set to it and returns the
 * clone.
 */
#include "commissions/ui/ConfiguradorLookupComboBoxFuncao.h"

#include "data/LookupData.h"
#include "sales/DmFuncaoPessoa.h"

TDmFuncaoPessoa* TConfiguradorLookupComboBoxFuncao::Configurar(QObject* Combo)
{
    auto* funcoes = GetLookup().Clonar<TDmFuncaoPessoa>(Combo);
    Executar(Combo, funcoes->cdsFuncaoPessoa, ocComboListaFixa);
    return funcoes;
}
