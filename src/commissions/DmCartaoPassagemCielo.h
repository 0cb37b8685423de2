#pragma once

#include "commissions/DmBaseCartaoPassagem.h"

class TField;
class TQueryDataSet;

// The rows of the Cielo file: one per air-ticket line with its supplier-card payment of the
// format named by PTIPO_CARTAO (provider "dspCielo"); the line's segments are read apart.
class TDmCartaoPassagemCielo : public TDmBaseCartaoPassagem
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmCartaoPassagemCielo(QObject* owner = nullptr);
    // One row per line, whatever its passengers.
    TField* CampoPassageiroID() const override { return nullptr; }

    TQueryDataSet* cdsCielo = nullptr;
    TField *CODIGO_CIA_AEREA, *LOCALIZADOR, *BILHETE, *VENCIMENTO, *TARIFA, *DESTINO, *PASSAGEIRO, *OPERADORA_CARTAO,
        *NUMERO_CARTAO, *NUMERO_AUTORIZACAO, *VALOR_TRANSACAO, *TAXA_EMBARQUE, *CENTRO_CUSTO, *VENDA_ID,
        *VENDAS_PRODUTOS_ID, *DATA_VENDA, *VENDA_NUMERO, *ERROS, *VALIDO, *FINANCEIRO_ITEM_PAGAMENTO_ID,
        *NUMERO_EXTERNO, *NOME_PAGANTE, *CODIGO_PAGANTE, *ID, *NOME_APROVADOR;
};
