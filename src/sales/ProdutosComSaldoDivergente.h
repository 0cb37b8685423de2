#pragma once

#include "data/ValidationError.h"

// Closing a sale refused because the balances of its lines diverge.
ZINVO_DECLARE_EXCEPTION(EProdutosComSaldoDivergente, EValidationError)
