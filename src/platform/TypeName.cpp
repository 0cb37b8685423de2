/*
 * Demangles a type's name through the C++ ABI, falling back to the raw name on failure.
 */
#include "TypeName.h"

#include <cxxabi.h>
#include <cstdlib>

QString DemangledTypeName(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString result = QString::fromUtf8(status == 0 && name ? name : type.name());
    // The demangler allocates with malloc; freeing null does nothing.
    std::free(name);
    return result;
}
