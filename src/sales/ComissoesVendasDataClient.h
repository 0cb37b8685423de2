#pragma once

#include "data/CustomDataModule.h"

class TField;

// The commissions computed or entered for the product lines of sales: a person's share, how it
// was calculated, what is withheld and the payable once paid.
class TDmComissoesVendas : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmComissoesVendas(QObject* owner = nullptr);

    // The view used inside a sale.
    void CreateViewVenda();

    TQueryDataSet* cdsVendasComissao = nullptr;
    TField *VENDAS_COMISSAO_ID = nullptr, *VENDAS_ID = nullptr, *VENDAS_PRODUTOS_ID = nullptr, *PESSOA_ID = nullptr,
           *DESCRICAO = nullptr, *EMPRESA_ID = nullptr, *VALOR = nullptr, *VALOR_RETIDO = nullptr, *SALDO = nullptr,
           *PESSOA = nullptr, *FUNCAO = nullptr, *PRODUTO = nullptr, *DOCUMENTO = nullptr, *CALCULADA = nullptr;
};
