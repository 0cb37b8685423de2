#pragma once

#include "forms/ui/ConfiguradorLookupComboBox.h"

class TVerticalGridRow;

// Currency drop-downs over the shared currencies: a fixed list, in a combo or a grid row.
class TConfiguradorLookupComboBoxMoeda : public TConfiguradorLookupComboBox
{
public:
    static void Configurar(QObject* Combo);
    // The row's editor over the currencies; the owner must be given.
    static void Configurar(TVerticalGridRow* Linha, QObject* Owner);

protected:
    void ConfigurarPropriedades(TLookupComboBoxProperties& Properties, TOpcoesConfigurador Opcoes) override;
};
