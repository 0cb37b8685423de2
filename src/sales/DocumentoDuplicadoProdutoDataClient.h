#pragma once

#include "data/CustomDataModule.h"

class TField;

// Asks the server whether a document (ticket, voucher, booking number) typed on a sale line is
// already used on another line of the same product and supply. The server decides.
class TDmDocumentoDuplicadoProdutoDataClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmDocumentoDuplicadoProdutoDataClient(QObject* owner = nullptr);

    // A line without supply is never a duplicate and asks nothing.
    bool Consultar(const QString& VendasProdutosID, const QString& ProdutoID, const QString& Documento,
                   const QString& FornecimentoID);

    TQueryDataSet* cds = nullptr;
    TField* DUPLICADO = nullptr;
};
