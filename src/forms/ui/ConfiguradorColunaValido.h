#pragma once

class TEditItemImageComboBox;
class TGridColumn;

// A Boolean validity column shown as an image, centred: "Válido" for true, "Inválido" for false.
// Every list with such a column (invoices, persons, commissions, the franchise's statements) uses it.
class TConfiguradorColunaValido
{
public:
    TConfiguradorColunaValido() = delete;

    static void Configurar(TEditItemImageComboBox* Properties);
    // The column gets properties of its own, configured as above.
    static void Configurar(TGridColumn* Coluna);
};
