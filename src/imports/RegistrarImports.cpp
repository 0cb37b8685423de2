#include "imports/RegistrarImports.h"

#include "data/AppRegistry.h"
#include "imports/ZinvoAPIImportador.h"

void RegistrarImports()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TZinvoAPIImportador::staticMetaObject))
        registro.AddClass<TZinvoAPIImportador>();
}
