#pragma once

#include "reports/RetencaoFaturaProdutos.h"

#include <QVariant>
#include <optional>

// The retention variables both client-invoice layouts print (names compared exactly; another name
// is left to the engine).
class TVariaveisRetencaoFatura
{
public:
    static std::optional<Currency> Valor(const QString& Nome, const TTotalRetencaoFaturaProdutos& Total);
};
