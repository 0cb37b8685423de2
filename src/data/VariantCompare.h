#pragma once

#include <QVariant>

#include <optional>

// Order of two field values: negative, zero or positive; none when they cannot be ordered (one
// of them null, or kinds that do not compare). Two nulls are equal. Money compares exactly.
std::optional<int> CompararValores(const QVariant& a, const QVariant& b);

// Both null, or both set and comparing equal.
bool ValoresIguais(const QVariant& a, const QVariant& b);
