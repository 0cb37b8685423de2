/*
 * Names the system zone file in TZ, but keeps a TZ that is already there, even an empty one.
 */
#include "platform/ZonaLocal.h"

#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {
constexpr const char* ArquivoZona = "/etc/localtime";
}

bool TZonaLocal::ManterEmCache()
{
    if (std::getenv("TZ") || ::access(ArquivoZona, R_OK) != 0)
        return false;
    if (::setenv("TZ", ":/etc/localtime", 0) != 0)
        return false;
    ::tzset();
    return true;
}
