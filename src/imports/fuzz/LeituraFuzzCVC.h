#pragma once

#include "data/ValidationError.h"
#include "platform/Exception.h"

#include <cstdlib>

// A bad CVC file may only be refused with a message for the user.
template <class F> void lerCVCSemFalha(F&& f)
{
    try {
        f();
    } catch (const EValidation& e) {
        if (e.message().isEmpty())
            std::abort();
    } catch (const EConvertError& e) {
        if (e.message().isEmpty())
            std::abort();
    }
}
