#pragma once

#include "commissions/DmBaseCartaoPassagem.h"

class TField;
class TQueryDataSet;

// The rows of the CPB and CTA files: one per passenger of an air-ticket line paid by a supplier
// card of the format named by PTIPO_CARTAO (provider "dspCPB_CTA").
class TDmCartaoPassagemCTA_CPB : public TDmBaseCartaoPassagem
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmCartaoPassagemCTA_CPB(QObject* owner = nullptr);

    TQueryDataSet* cdsCPB_CTA = nullptr;
    TField *FINANCEIRO_ITEM_PAGAMENTO_ID, *NUMERO_AUTORIZACAO, *BILHETE, *DATA_VENDA, *VALOR_TRANSACAO, *PASSAGEIRO,
        *PASSAGEIRO_ID, *CENTRO_CUSTO, *VENDA_ID, *NUMERO_VENDA, *OPERADORA_CARTAO, *NUMERO_CARTAO, *CIA_AEREA,
        *ACORDO_EMPRESA, *DESCONTO_REBATE, *DESTINO, *TARIFA, *TAXA_EMBARQUE, *TRECHOS, *CLASSE, *DATA_INICIO,
        *DATA_FIM, *CODIGO_CIA_AEREA, *NUMERO_IATA, *LOCALIZADOR, *TAXA_DU, *TAXA_RAV, *NOME_PAGANTE,
        *NOME_APROVADOR, *CODIGO_PAGANTE, *REFERENTE, *NOME_SOLICITANTE, *OUTRAS_TAXAS, *DESCONTO_TAXA_DU,
        *DESCONTO_TAXA_RAV, *ID, *VALIDO, *ERROS;
};
