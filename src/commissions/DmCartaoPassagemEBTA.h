#pragma once

#include "commissions/DmBaseCartaoPassagem.h"

class TField;
class TQueryDataSet;

// The rows of the EBTA file: one per passenger of an air-ticket line paid by a supplier card of
// the format named by PTIPO_CARTAO (provider "dspEBTA").
class TDmCartaoPassagemEBTA : public TDmBaseCartaoPassagem
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmCartaoPassagemEBTA(QObject* owner = nullptr);

    TQueryDataSet* cdsEBTA = nullptr;
    TField *ID, *OPERADORA_CARTAO, *NUMERO_CARTAO, *NUMERO_CIA_AEREA, *BILHETE, *PASSAGEIRO, *PASSAGEIRO_ID, *TRECHOS,
        *DATA_INICIO, *CODIGO_CIA_AEREA, *VALOR_TRANSACAO, *NUMERO_VENDA, *CLASSE, *TAXA_EMBARQUE, *MOEDA_ORIGEM,
        *DATA_VENDA, *CENTRO_CUSTO, *DESTINO, *TARIFA, *NUMERO_AUTORIZACAO, *VENDA_ID, *TIPO_BILHETE, *ERROS, *VALIDO,
        *NOME_EMISSAO, *FINANCEIRO_ITEM_PAGAMENTO_ID, *NOME_PAGANTE, *CODIGO_PAGANTE, *TAXA_DU, *TAXA_RAV,
        *DESCONTO_TAXA_DU, *DESCONTO_TAXA_RAV, *REQUISICAO, *REFERENTE;
};
