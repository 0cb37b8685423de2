#pragma once

#include "data/CustomDataModule.h"
#include "platform/Currency.h"

class TField;

// The refunds recorded in sales (provider "dspReembolso"): to clients and from suppliers, with
// the dates of their finance entry once invoiced.
class TDmReembolsoClient : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDReembolso = "{D505D389-C461-4460-AB49-B8FBAFD5D157}";

    Q_INVOKABLE explicit TDmReembolsoClient(QObject* owner = nullptr);

    // The value rounded to a whole number, half away from zero: the sign the rows are drawn by.
    static int64_t ValorInteiro(Currency Valor);

    TQueryDataSet* cds = nullptr;
    TField *financeiro_id, *vendas_id, *empresa_id, *venda, *data_venda, *cliente_fornecedor, *data_cancelamento,
        *vencimento, *liquidacao, *valor, *emissao;
};
