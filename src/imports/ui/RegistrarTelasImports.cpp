#include "imports/ui/RegistrarTelasImports.h"

#include "data/AppRegistry.h"
#include "imports/ui/FrameCVCConfig.h"

void RegistrarTelasImports()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TFrameCVCConfig::staticMetaObject))
        registro.AddClass<TFrameCVCConfig>();
}
