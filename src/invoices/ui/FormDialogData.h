#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <QDate>

class TDateEditNulo;

// Asks for one date ("Data:"); the title names what it is for. Anything but OK is a silent abort.
class TFormDialogData : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormDialogData(QWidget* parent = nullptr);

    // EAbort unless confirmed with a date; Data (null: none) is shown first.
    static QDate ObterData(const QString& Titulo, const QDate& Data = QDate());

    TDateEditNulo* EditData() const { return FEditData; }

    void ValidarEntradas() override;

private:
    TDateEditNulo* FEditData = nullptr;
};
