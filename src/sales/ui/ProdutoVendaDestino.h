#pragma once

#include <QString>

class TDmBaseVendaClient;
class TEditItemComboBox;
class TVerticalGridRow;

// The destination picker of a product line: "Nacional" and "Internacional", and "Navio" for travel
// insurance.
class TConfiguradorComboBoxVendasProdutosDestino
{
public:
    TConfiguradorComboBoxVendasProdutosDestino() = delete;

    static void ConfigurarCombo(TEditItemComboBox* Properties, const QString& TipoProduto);
    // The row's combo (made when the row has none yet).
    static void ConfigurarCombo(TVerticalGridRow* Edit, const QString& TipoProduto);
};

// The destination a product line must have.
class TValidadorVendasProdutosDestino
{
public:
    TValidadorVendasProdutosDestino() = delete;

    // "Destino é obrigatório." when the current line's DESTINO is empty.
    static void Validar(TDmBaseVendaClient& Venda);
};
