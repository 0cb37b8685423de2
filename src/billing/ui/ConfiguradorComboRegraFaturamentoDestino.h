#pragma once

#include <QString>

class TImageComboBox;

// The destination of a billing rule or a supplier-invoice search: "[ Todos ]" (value "Todos"),
// "Nacional", "Internacional" and, for cruises ("SV") only, "Navio".
struct TConfiguradorComboRegraFaturamentoDestino
{
    static inline const QString ValorTodos = QStringLiteral("Todos");
    static void ConfigurarCombo(TImageComboBox* Combo, const QString& TipoProduto = {});
};
