#pragma once

#include <QObject>
#include <QPointer>

class TDisplayEmptyLookupComboBox;
class TDmVendedor;

// The salesperson picker of the sales lists: a fixed list over a private copy of the shared
// salespeople, inactive ones marked " (inativo)", taken anew whenever the server announces a
// change of the salespeople. Owned by its combo.
class TConfiguradorLookupComboBoxVendedor : public QObject
{
    Q_OBJECT

public:
    explicit TConfiguradorLookupComboBoxVendedor(TDisplayEmptyLookupComboBox* Combo);
    ~TConfiguradorLookupComboBoxVendedor() override;

    // The copy the combo lists.
    TDmVendedor* Lookup() const { return FLookup; }

private:
    void configurar();

    QPointer<TDisplayEmptyLookupComboBox> FCombo;
    TDmVendedor* FLookup = nullptr;
};
