#pragma once

class TImageComboBox;

// The integrations of the registry in a picker: value the supplier id, text the description;
// sorted by description without regard to case, deprecated integrations left out.
class TConfiguradorLookupComboBoxIntegracoes
{
public:
    TConfiguradorLookupComboBoxIntegracoes() = delete;

    static void Configurar(TImageComboBox* Combo);
};
