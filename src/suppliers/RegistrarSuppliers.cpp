#include "suppliers/RegistrarSuppliers.h"

#include "data/AppRegistry.h"
#include "data/ParamItem.h"
#include "data/ParamManager.h"
#include "suppliers/DmLemontechIntegracao.h"

using namespace Qt::StringLiterals;

void RegistrarSuppliers(TParamManager& Params)
{
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TDmLemontechIntegracao::staticMetaObject))
        registro.AddClass<TDmLemontechIntegracao>();
    // The search kind last confirmed on the Lemontech query screen: 0 by day, 1 by number.
    if (Params.HasRemoteParams() && !Params.HasParam(u"PesquisaSelecionadaLemontech"_s))
        Params.RegisterParam(u"PesquisaSelecionadaLemontech"_s, 0, TParamSystemScope::ssUser, TParamPersistenceScope::psRemote);
}
