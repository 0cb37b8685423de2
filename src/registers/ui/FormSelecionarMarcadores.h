#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <QStringList>

class TCheckComboBox;
class TConfiguradorComboMarcador;

// "Selecione um ou mais marcadores...": picks tags, none checked at start.
class TFormSelecionarMarcadores : public TFormBaseDialog
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormSelecionarMarcadores(QWidget* parent = nullptr);

    // The ids of the checked tags on OK, otherwise an empty list.
    static QStringList Selecionar();

    QStringList Marcadores() const;
    TCheckComboBox* Combo() const { return FCombo; }
    void ValidarEntradas() override;

private:
    TCheckComboBox* FCombo = nullptr;
    TConfiguradorComboMarcador* FConfigurador = nullptr;
};
