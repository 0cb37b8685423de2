#pragma once

#include "forms/ui/ConfiguradorLookupComboBox.h"

class TDmProduto;
class TField;
class TLookupComboBox;

// Own-operation product drop-downs: a clone of the products lookup of their own with the active
// own operations; a fixed list.
class TConfiguradorLookupComboBoxProduto : public TConfiguradorLookupComboBox
{
public:
    static TDmProduto* ConfigurarFiltroOperacaoPropria(QObject* Combo);
    // The same list for a combo bound to Campo; a product Campo holds that the list lacks (an
    // inactive one) is listed too, so the document still shows it.
    static TDmProduto* ConfigurarCampoOperacaoPropria(TLookupComboBox* Combo, TField* Campo);
};
