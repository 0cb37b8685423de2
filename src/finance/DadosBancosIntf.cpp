#include "finance/DadosBancosIntf.h"

#include "data/AppRegistry.h"

std::unique_ptr<IDadosBancos> NovoDadosBancos()
{
    return TAppRegistry::Instance().Get<IDadosBancosFabrica>(QString::fromLatin1(IDadosBancos::IID))->Criar();
}
