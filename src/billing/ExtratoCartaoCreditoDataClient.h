#pragma once

#include "data/CustomDataModule.h"

class TField;
class TQueryDataSet;

// The purchases of one credit-card account (parameter CONTA_ID), each with the card invoice it
// belongs to, its due date and settlement.
class TDmExtratoCartaoCreditoClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmExtratoCartaoCreditoClient(QObject* owner = nullptr);
    ~TDmExtratoCartaoCreditoClient() override;

    TQueryDataSet* cds = nullptr;
    TField *FINANCEIRO_ID, *FATURA_CARTAO_ID, *CONTA, *DATA, *NUMERO, *VENCIMENTO, *LIQUIDACAO, *PESSOA, *DESCRICAO,
        *VALOR, *VENDA_NUMERO, *VENDA_ID, *CONTA_MOVIMENTO_ID;
};
