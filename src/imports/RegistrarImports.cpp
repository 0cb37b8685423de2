#include "imports/RegistrarImports.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "imports/DmIntegracaoDataClient.h"
#include "imports/ZinvoAPIImportador.h"

void RegistrarImports()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TZinvoAPIImportador::staticMetaObject))
        registro.AddClass<TZinvoAPIImportador>();
    // The catalogue's integrations register names its data client; the configurations are also
    // the shared lookup the imports read.
    if (!registro.FindClass(TDmIntegracaoDataClient::staticMetaObject))
        registro.AddClass<TDmIntegracaoDataClient>();
    if (!GetLookup().ClassesRegistradas().contains(&TDmIntegracaoDataClient::staticMetaObject))
        GetLookup().Registrar<TDmIntegracaoDataClient>();
}
