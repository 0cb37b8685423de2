#pragma once

#include "platform/Currency.h"

#include <QString>

// "12.34" as money; the tests write their amounts as text to keep them exact.
inline Currency C(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }
