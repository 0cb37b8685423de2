/*
 * Registers five modules both as lookups and as classes of the application registry, and the
 * commissions module as a lookup alone.
 */
#include "sales/RegistrarRegistrosVenda.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/DmAeroporto.h"
#include "sales/DmCabine.h"
#include "sales/DmFuncaoPessoa.h"
#include "sales/DmNavio.h"
#include "sales/DmPacote.h"

namespace {

template<class T>
void registrar(TAppRegistry& Registro, TLookup& Lookup)
{
    Lookup.Registrar<T>();
    // The class may already be in the registry, so it is added only when not found; the lookup
    // registration runs regardless.
    if (!Registro.FindClass(T::staticMetaObject))
        Registro.AddClass<T>();
}

} // namespace

void RegistrarRegistrosVenda()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    TLookup& lookup = GetLookup();
    registrar<TDmAeroporto>(registro, lookup);
    registrar<TDmNavio>(registro, lookup);
    registrar<TDmPacote>(registro, lookup);
    registrar<TDmCabine>(registro, lookup);
    registrar<TDmFuncaoPessoa>(registro, lookup);
    lookup.Registrar<TDmComissoesVendas>();
}
