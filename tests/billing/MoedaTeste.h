#pragma once

#include "platform/Currency.h"

#include <QString>

// "12.5" as money.
inline Currency moeda(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }
