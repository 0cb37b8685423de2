#pragma once

class TEditItemImageComboBox;

// The "add" image of a grid column of invoice items: one item, the image alone, centred.
class TConfiguradorImageComboBoxFaturaItemAdicionar
{
public:
    static void Configurar(TEditItemImageComboBox* Properties);
};
