#pragma once

#include "imports/PagamentoCartaoImportado.h"
#include "imports/VendaVO.h"

#include <QString>

#include <memory>
#include <vector>

class TDmBaseVendaClient;
class TDmCartaoCredito;

namespace Importacao {

// Writes an outside sale, whose persons are matched already, into the sale data module product by
// product: each line is shown for confirmation and then applied to the server; the card payments
// of the confirmed lines, gathered per authorisation, stay pending for the sale editor.
class TImportadorVenda
{
public:
    TImportadorVenda(TVendaVO& VendaVO, TDmBaseVendaClient& Venda, TEventosImportador Eventos);
    ~TImportadorVenda();
    TImportadorVenda(const TImportadorVenda&) = delete;
    TImportadorVenda& operator=(const TImportadorVenda&) = delete;

    // False when the user stopped at a product's form (the products written before stay).
    static bool Processar(TVendaVO& VendaVO, TDmBaseVendaClient& Venda, TEventosImportador Eventos);
    bool Executar();

private:
    void adicionarLinha(const TProduto& Produto);
    void adicionarFornecedor(const TProduto& Produto);
    void adicionarDadosTipo(const TProduto& Produto);
    void adicionarTrechos(const TProdutoAereo& Produto);
    void adicionarPassageiros(const TProduto& Produto);
    void adicionarValores(const TProduto& Produto);
    void coletarPagamentos(const TProduto& Produto);
    void aplicar();
    void editarLinha();

    TVendaVO& FVendaVO;
    TDmBaseVendaClient& FVenda;
    TEventosImportador FEventos;
    std::unique_ptr<TDmCartaoCredito> FCartaoCredito;
    // Per authorisation, in the order first seen.
    std::vector<TPagamentoCartaoImportado> FPagamentos;
};

} // namespace Importacao
