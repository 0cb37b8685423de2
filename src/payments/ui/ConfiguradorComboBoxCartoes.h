#pragma once

class QComboBox;

// The card brands of a brand combo, in the register's order.
class TConfiguradorComboBoxCartoes
{
public:
    TConfiguradorComboBoxCartoes() = delete;
    static void Configurar(QComboBox* Combo);
};
