/*
 * Turns a combo into a list whose items each carry a typed record, found again by item index.
 * Items must be appended through AddItem: inserting or removing them directly in the combo would
 * shift the indexes away from their records.
 */
#pragma once

#include <QComboBox>
#include <QHash>
#include <QObject>
#include <QPointer>

// A fixed-list combo whose items each carry a record of T, kept by item index. Owned by the
// combo.
template<class T>
class TConfiguradorComboBoxItemCustom : public QObject
{
public:
    explicit TConfiguradorComboBoxItemCustom(QComboBox* Combo) : QObject(Combo), FCombo(Combo)
    {
        Combo->clear();
        Combo->setEditable(false);
        Combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        Combo->setCurrentIndex(-1);
    }

    int AddItem(const QString& Texto, const T& Registro)
    {
        const int indice = FCombo->count();
        FCombo->addItem(Texto);
        FItens.insert(indice, Registro);
        return indice;
    }
    // An index without a record, such as -1 for no selection, yields a value-initialized T.
    T GetItem(int Indice) const { return FItens.value(Indice); }
    T ItemAtual() const { return GetItem(FCombo->currentIndex()); }
    bool Selecionado() const { return FCombo && FCombo->currentIndex() >= 0; }
    QComboBox* Combo() const { return FCombo; }

private:
    QPointer<QComboBox> FCombo;
    QHash<int, T> FItens;
};
