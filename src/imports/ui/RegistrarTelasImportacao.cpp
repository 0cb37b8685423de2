#include "imports/ui/RegistrarTelasImportacao.h"

#include "data/AppRegistry.h"
#include "imports/ui/CVCExtratoModule.h"
#include "imports/ui/FormBaseIntegracaoPeriodoVendaCon.h"

void RegistrarTelasImportacao()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    for (const QMetaObject* classe : {&TFormBaseIntegracaoPeriodoVendaCon::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    TCVCExtratoModule::Registrar();
}
