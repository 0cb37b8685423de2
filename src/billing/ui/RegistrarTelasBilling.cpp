#include "billing/ui/RegistrarTelasBilling.h"

#include "billing/ui/BancoModuleClient.h"
#include "billing/ui/FormFluxoCaixaCon.h"
#include "data/AppRegistry.h"

void RegistrarTelasBilling()
{
    TBancoModule::Registrar();
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TFormFluxoCaixaCon::staticMetaObject))
        registro.AddClass<TFormFluxoCaixaCon>();
}
