#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <QString>

// The picker of one record: OK answers the chosen item's id and name; one item may be left out
// of the offer (the record that is being merged into another, say).
class TFormSelecaoBase : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormSelecaoBase(QWidget* parent = nullptr);
    ~TFormSelecaoBase() override;

    // Id of an item that must not be offered; empty offers every item.
    QString ItemOcultarID() const { return FItemOcultarID; }
    void SetItemOcultarID(const QString& id) { FItemOcultarID = id; }

    // Loads the items to offer; runs every time the dialog shows.
    virtual void PrepararItens() = 0;
    virtual void ItemID(QString& AID) = 0;
    virtual void ItemNome(QString& ANome) = 0;
    QString ItemID();
    QString ItemNome();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString FItemOcultarID;
};
