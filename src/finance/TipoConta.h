#pragma once

#include <QString>

// The kind of a finance account. Current, card, cash and cheque accounts have a stored code;
// the others are what the account pickers select.
enum class TTipoConta { tcCorrente, tcCartaoCredito, tcContaBoleto, tcCaixa, tcCheque, tcCorrenteCaixa, tcTodos };

namespace TipoConta {
inline constexpr const char* Corrente = "CCO";
inline constexpr const char* CartaoCredito = "CCR";
inline constexpr const char* Caixa = "CCA";
inline constexpr const char* Cheque = "CHQ";

// The stored code of a kind; empty for the selection kinds.
QString Codigo(TTipoConta Tipo);
// The text shown for a stored code; empty for any other code.
QString Texto(const QString& Codigo);
} // namespace TipoConta
