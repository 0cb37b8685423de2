#pragma once

#include "data/CustomDataModule.h"

class TField;

// The card and cheque data of a finance entry (provider "dspFinanceiroDadosPagamento"), a detail
// of the entry. The card number is stored as typed (peers read it) and never reaches a log.
class TDmFinanceiroDadosPagamento : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFinanceiroDadosPagamento(QObject* owner = nullptr);

    TQueryDataSet* cds = nullptr;
    TField *FINANCEIRO_DADOS_PAGAMENTO_ID, *FINANCEIRO_ID, *CHEQUE_NUMERO, *BANCO, *CPF_CNPJ, *AUTORIZACAO_CARTAO,
        *CARTAO_NUMERO, *CARTAO_OPERADORA, *CARTAO_NOME, *CARTAO_VALIDADE, *CARTAO_PASSAGEM, *CARTAO_ULTIMOS_DIGITOS;
};
