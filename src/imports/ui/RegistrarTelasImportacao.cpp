#include "imports/ui/RegistrarTelasImportacao.h"

#include "data/AppRegistry.h"
#include "imports/ui/CVCExtratoModule.h"
#include "imports/ui/FormBaseIntegracaoPeriodoVendaCon.h"
#include "imports/ui/FormCVCImportacao.h"
#include "imports/ui/FrameCVCConfig.h"

void RegistrarTelasImportacao()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    for (const QMetaObject* classe : {&TFormBaseIntegracaoPeriodoVendaCon::staticMetaObject, &TFormCVCImportacao::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    TCVCExtratoModule::Registrar();
    // The settings dialog finds its "CVC" page by class name.
    if (!registro.FindClass(TFrameCVCConfig::staticMetaObject))
        registro.AddClass<TFrameCVCConfig>();
}
