#include "payments/ui/RegistrarTelasPagamentos.h"

#include "data/AppRegistry.h"
#include "payments/ui/FormContaPagamentoGeral.h"
#include "payments/ui/FormaPagamentoGenericaModule.h"
#include "payments/ui/FrameCartaoCredito.h"

void RegistrarTelasPagamentos()
{
    TFrameCartaoCredito::Registrar();
    TFormaPagamentoGenericaModule::Registrar();
    // The entry editor opens it by name, as a record editor, for a payment of an entry.
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TFormContaPagamentoGeral::staticMetaObject))
        registro.AddClass<TFormContaPagamentoGeral>();
}
