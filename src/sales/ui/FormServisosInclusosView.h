#pragma once

#include "forms/ui/FormBaseDialog.h"

class QPlainTextEdit;

// "Serviços Inclusos ": the included services of a product line in a large text box, for texts
// too long for the line's own row.
class TFormServisosInclusosView : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormServisosInclusosView(QWidget* AOwner = nullptr, const QString& Texto = {});

    QString Texto() const;

    QPlainTextEdit* MemoServicosInclusos = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
