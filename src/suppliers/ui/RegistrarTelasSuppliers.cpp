#include "suppliers/ui/RegistrarTelasSuppliers.h"

#include "imports/ClassesIntegracao.h"
#include "suppliers/ui/FormBaseIntegracaoPaginadaVendaCon.h"
#include "suppliers/ui/FormLemontechIntegracaoVendaCon.h"

void RegistrarTelasSuppliers()
{
    // They descend from one another: the registry's class list would keep only the last.
    for (const QMetaObject* classe :
         {&TFormBaseIntegracaoPaginadaVendaCon::staticMetaObject, &TFormLemontechIntegracaoVendaCon::staticMetaObject})
        TClassesIntegracao::Registrar(*classe);
}
