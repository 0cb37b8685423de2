#pragma once

#include "data/ValidationError.h"

#include <QString>
#include <functional>

// The message a step refused with: a validation message as it is, another error after
// "Exception: ", empty when nothing was raised.
inline QString mensagemErroFinanceiro(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EValidationError& e) {
        return e.message();
    } catch (const Exception& e) {
        return QStringLiteral("Exception: ") + e.message();
    }
    return {};
}
