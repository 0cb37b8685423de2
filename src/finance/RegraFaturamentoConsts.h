#pragma once

#include "finance/ContaConsts.h"

// Codes, captions and display labels of the supplier billing rules.
enum class TRegraFaturamentoMovimento { tmTodos, tmPagar, tmReceber };

namespace RegraFaturamentoConsts {
QString Codigo(TRegraFaturamentoMovimento Movimento);
QString Caption(TRegraFaturamentoMovimento Movimento);
// The movement of a stored code; false for an unknown code (Movimento unchanged).
bool DeCodigo(const QString& Codigo, TRegraFaturamentoMovimento& Movimento);

const QList<ContaConsts::TRotulo>& RotulosPessoas();
const QList<ContaConsts::TRotulo>& RotulosRegras();
} // namespace RegraFaturamentoConsts
