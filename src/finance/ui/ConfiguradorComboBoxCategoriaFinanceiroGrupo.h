#pragma once

class TEditItemImageComboBox;

// The kind of a finance category as an image combo: "Despesa" ("D"), then "Receita" ("R").
class TConfiguradorComboBoxCategoriaFinanceiroGrupo
{
public:
    static void Configurar(TEditItemImageComboBox* Properties);
};
