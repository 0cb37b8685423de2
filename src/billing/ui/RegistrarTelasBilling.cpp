#include "billing/ui/RegistrarTelasBilling.h"

#include "billing/ui/BancoModuleClient.h"

void RegistrarTelasBilling()
{
    TBancoModule::Registrar();
}
