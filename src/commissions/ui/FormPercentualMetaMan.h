#pragma once

#include "forms/ui/FormBaseEditDx.h"

class TCurrencyEdit;

// "Percentual da Meta": the achieved percentage of one goal band. Closing it leaves the band's
// product rows and rules open under the plan editor.
class TFormPercentualMetaMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormPercentualMetaMan(QWidget* parent = nullptr);

    void SetDataSet(TQueryDataSet* ADataSet) override;

    TCurrencyEdit* EditPercentualAtingido() const { return FEditPercentual; }

private:
    TCurrencyEdit* FEditPercentual = nullptr;
};
