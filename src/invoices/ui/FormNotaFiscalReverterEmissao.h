#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <QString>

class QLineEdit;

// "Reverter Emissão": the number of the batch to put back to "AR".
class TFormNotaFiscalReverterEmissao : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormNotaFiscalReverterEmissao(QWidget* parent = nullptr);

    // The batch number typed; EAbort when cancelled.
    static QString ObterLote();

    // The whole number typed, as text.
    QString Lote() const;
    QLineEdit* EditLote() const { return FEditLote; }

    void ValidarEntradas() override;

private:
    QLineEdit* FEditLote = nullptr;
};
