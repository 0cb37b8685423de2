#pragma once

#include "forms/ui/ConfiguradorLookupComboBox.h"

class QObject;
class TDmFuncaoPessoa;

// Role pickers: a fixed list of every role of the register, over a clone of the shared roles
// module owned by the combo.
class TConfiguradorLookupComboBoxFuncao : public TConfiguradorLookupComboBox
{
public:
    static TDmFuncaoPessoa* Configurar(QObject* Combo);
};
