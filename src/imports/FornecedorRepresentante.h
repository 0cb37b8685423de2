#pragma once

#include <QString>

class TDmProduto;

namespace Importacao {

class TFornecedorProduto;
class TRepresentanteProduto;

// Makes an imported product's supplier and representative part of the product register (and
// registers the persons of new ones) so that a sale line can point to them. Every addition is
// saved to the server at once, whatever becomes of the sale.
class TFornecedorRepresentante
{
public:
    TFornecedorRepresentante() = delete;

    // FornecedorID supplies the current product of Produto, RepresentanteID represents it
    // there; nothing at all without a supplier.
    static void AdicionarFornecedorRepresentanteAoProduto(TDmProduto& Produto, const QString& FornecedorID,
                                                          const QString& RepresentanteID);
    // A new legal person from the outside data; its id.
    static QString NovoFornecedor(const TFornecedorProduto& Fornecedor);
    static QString NovoRepresentante(const TRepresentanteProduto& Representante);
};

} // namespace Importacao
