#pragma once

#include "data/CustomDataModule.h"

class TClientDataSet;
class TField;

// The data of one debit authorisation print, in memory: one row of the payment, card and payer
// (cdsDados) and the passengers of the products it pays (cdsPassageiros). The security code typed
// for the print lives here only while the print lasts.
class TDmAutorizacaoDebito : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmAutorizacaoDebito(QObject* owner = nullptr);

    // Both datasets empty.
    void Limpar();

    TClientDataSet* cdsDados = nullptr;
    TClientDataSet* cdsPassageiros = nullptr;
    TField *VALOR_PARCELA = nullptr, *PARCELAS = nullptr, *VALOR = nullptr, *VALOR_PRIMEIRA_PARCELA = nullptr,
           *VENDA_NUMERO = nullptr, *NOME_RAZAO_SOCIAL = nullptr, *TELEFONE = nullptr, *CPF_CNPJ = nullptr,
           *OPERADORA_CARTAO = nullptr, *TITULAR_CARTAO = nullptr, *NUMERO_CARTAO = nullptr, *CVV_CARTAO = nullptr,
           *VALIDADE_CARTAO = nullptr, *FORNECEDORES = nullptr, *EMPRESA_ID = nullptr, *REPRESENTANTE = nullptr;
    TField* PASSAGEIRO_NOME = nullptr;

    bool FMascararNumeroCartao = false;
};
