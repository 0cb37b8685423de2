#pragma once

#include <QString>

// Payment-method ids are GUID text written in more than one way ("{1936FAE5-...}", "1936fae5-...");
// they are compared in one form: lower case, no braces, no blanks.
namespace IdFormaPagamento {
QString Normalizar(const QString& ID);
bool Iguais(const QString& A, const QString& B);
} // namespace IdFormaPagamento
