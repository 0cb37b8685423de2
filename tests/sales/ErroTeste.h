#pragma once

#include "platform/Exception.h"

#include <QString>

#include <functional>
#include <optional>

// The message of what proc raised; empty when it raised nothing.
inline std::optional<QString> vrErro(const std::function<void()>& proc)
{
    try {
        proc();
    } catch (const Exception& e) {
        return e.message();
    }
    return std::nullopt;
}
