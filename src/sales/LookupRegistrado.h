#pragma once

#include "data/LookupData.h"

// The shared lookup of T when the program registered its class; null otherwise (a sale module
// working without the registers, as in an import check).
template<class T>
T* LookupRegistrado()
{
    TLookup& lookup = GetLookup();
    for (const QMetaObject* m : lookup.ClassesRegistradas())
        if (m->inherits(&T::staticMetaObject))
            return lookup.Obter<T>();
    return nullptr;
}
