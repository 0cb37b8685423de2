#pragma once

#include <QStringList>

class TImageComboBox;

// The status picker of the service invoices: "[ Todos ]" first (no value), then every status in
// its order except the ones ignored.
class TNotaFiscalSituacaComboBox
{
public:
    TNotaFiscalSituacaComboBox() = delete;

    static void Configurar(TImageComboBox* Combo, const QStringList& Ignorar = {});
};
