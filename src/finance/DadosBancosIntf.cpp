/*
 * Looks up the catalogue factory at each call, so one registered later is found.
 */
#include "finance/DadosBancosIntf.h"

#include "data/AppRegistry.h"

std::unique_ptr<IDadosBancos> NovoDadosBancos()
{
    const auto fabrica = TAppRegistry::Instance().TryGet<IDadosBancosFabrica>(QString::fromLatin1(IDadosBancos::IID));
    return fabrica ? fabrica->Criar() : nullptr;
}
