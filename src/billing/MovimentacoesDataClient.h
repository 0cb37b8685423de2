#pragma once

#include "data/CustomDataModule.h"

class TDataSet;
class TField;
class TQueryDataSet;

// The movements of the accounts the user may see: of finance entries and transfers (a transfer has
// no FINANCEIRO_ID). MOVIMENTO says "Crédito" above zero, "Débito" otherwise.
class TDmMovimentacoesClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmMovimentacoesClient(QObject* owner = nullptr);
    ~TDmMovimentacoesClient() override;

    // The chosen account, else every account of the lookup; "Nenhuma conta disponível para
    // consulta." when the lookup has none.
    void AdicionarCondicoesConta(const QString& ContaID, TDataSet* ContaLookup);
    void cdsMovimentacoesCalcFields();
    bool IsTransferencia() const;

    TQueryDataSet* cdsMovimentacoes = nullptr;
    TField *CONTA_ID, *FINANCEIRO_ID, *FORMA_PAGAMENTO_ID, *DATA, *NUMERO, *NUMERO_VENDA, *FATURA_NUMERO, *EMPRESA_NOME,
        *CONTA, *FORMA_PAGAMENTO, *PESSOA_NOME, *PESSOA_DOCUMENTO, *DESCRICAO, *DOCUMENTO, *CHEQUE_NUMERO, *CHEQUE_BANCO,
        *CHEQUE_CPF_CNPJ, *AUTORIZACAO_CARTAO, *CARTAO_OPERADORA, *CARTAO_ULTIMOS_DIGITOS, *MOEDA_ORIGEM, *VALOR_ORIGEM,
        *CAMBIO, *CAMBIO_REFERENCIA, *MOEDA, *MOVIMENTO, *VALOR, *CONTA_MOVIMENTO_ID, *PESSOA_CPF_CNPJ;
};
