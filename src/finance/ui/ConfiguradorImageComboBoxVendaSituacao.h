#pragma once

class TEditItemImageComboBox;

// A sale's situation as an image combo: "A" "Aberta", "F" "Fechada", "C" "Excluída".
class TConfiguradorImageComboBoxVendaSituacao
{
public:
    static void Configurar(TEditItemImageComboBox* Properties);
};
