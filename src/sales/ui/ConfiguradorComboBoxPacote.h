#pragma once

#include "forms/OpcoesConfigurador.h"

#include <QObject>
#include <QPointer>

class QComboBox;
class TDmPacote;
class TEditItemComboBox;

// Fills a combo (or the combo kind of a grid column) with the names of the shared packages, and
// fills it again whenever the refresher has refreshed them, keeping the combo's value.
class TConfiguradorComboBoxPacote : public QObject
{
    Q_OBJECT

public:
    // Owned by the combo.
    TConfiguradorComboBoxPacote(QComboBox* Combo, TOpcoesConfiguradorComboBox Opcoes);
    TConfiguradorComboBoxPacote(QObject* owner, TOpcoesConfiguradorComboBox Opcoes, TEditItemComboBox* Properties);
    ~TConfiguradorComboBoxPacote() override;

private:
    void assinar();
    void preencher();

    QPointer<QComboBox> FCombo;
    QPointer<TEditItemComboBox> FProperties;
    TOpcoesConfiguradorComboBox FOpcoes;
    TDmPacote* FDmPacote = nullptr;
};
