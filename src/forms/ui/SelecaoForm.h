#pragma once

#include "forms/ui/SelecaoBaseForm.h"

#include <QMetaObject>

class QWidget;
class TCustomDM;
class TLookupComboBox;

// Picks one record of a registered lookup in a combo of 20 rows. The combo lists a cursor copy
// of the shared lookup owned by the dialog, so leaving an item out filters only the copy.
class TFormSelecao : public TFormSelecaoBase
{
    Q_OBJECT

public:
    TFormSelecao(QWidget* Owner, const QMetaObject& LookupClass);
    ~TFormSelecao() override;

    TLookupComboBox* Combo() const { return FCombo; }
    QWidget* LayoutControlItemCombo() const { return FLayoutControlItemCombo; }
    TCustomDM* Lookup() const { return FLookup; }

    void PrepararItens() override;
    void ItemID(QString& AID) override;
    void ItemNome(QString& ANome) override;
    using TFormSelecaoBase::ItemID;
    using TFormSelecaoBase::ItemNome;

    void ValidarEntradas() override;

private:
    TCustomDM* FLookup = nullptr;
    TLookupComboBox* FCombo = nullptr;
    QWidget* FLayoutControlItemCombo = nullptr;
};
