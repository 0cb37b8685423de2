#pragma once

#include <functional>

class TFormSelecaoProdutosImportacao;

namespace Importacao {
class TVendaVO;
}

// Lets the user choose which products of an outside sale to import when some product is not
// confirmed and paid at the supplier; the products left unchecked leave the sale.
class TConfirmarProdutosImportacao
{
public:
    explicit TConfirmarProdutosImportacao(Importacao::TVendaVO& Venda);

    // True when the sale may be written with the products left in it; false when cancelled.
    bool Confirmar();
    // One row per product, in order, checked when its booking is "Confirmado".
    void Preencher(TFormSelecaoProdutosImportacao& Dialogo) const;
    // Every product with status data is "Confirmado" and "Pago".
    static bool TodosConfirmadosEPagos(const Importacao::TVendaVO& Venda);

    // Shows the dialog filled; true for OK. Modal unless replaced.
    std::function<bool(TFormSelecaoProdutosImportacao& Dialogo)> Exibir;

private:
    Importacao::TVendaVO& FVendaVO;
};
