#include "sales/ui/RegistrarTelasVendas.h"

#include "data/LookupData.h"
#include "sales/ui/DmNavioRepositorio.h"

void RegistrarTelasVendas() { GetLookup().Registrar<TDmNavioRepositorio>(); }
