/*
 * Sets up the two in-memory datasets behind a debit authorisation print. The constructor declares
 * the columns, creates each dataset and then keeps pointers to its fields, so callers can fill
 * them without looking names up. Limpar empties both for the next print.
 */
#include "payments/DmAutorizacaoDebito.h"

#include "platform/ClientDataSet.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmAutorizacaoDebito::TDmAutorizacaoDebito(QObject* owner) : TCustomDM(owner)
{
    cdsDados = AddDataSet<TClientDataSet>(u"cdsDados"_s);
    // The order here must match that of the pointer list below, because the two are joined by
    // position only.
    const std::pair<const char16_t*, TFieldType> campos[] = {
        {u"VALOR_PARCELA", TFieldType::ftCurrency},     {u"PARCELAS", TFieldType::ftInteger},
        {u"VALOR", TFieldType::ftCurrency},             {u"VALOR_PRIMEIRA_PARCELA", TFieldType::ftCurrency},
        {u"VENDA_NUMERO", TFieldType::ftInteger},       {u"NOME_RAZAO_SOCIAL", TFieldType::ftWideString},
        {u"TELEFONE", TFieldType::ftWideString},        {u"CPF_CNPJ", TFieldType::ftWideString},
        {u"OPERADORA_CARTAO", TFieldType::ftWideString}, {u"TITULAR_CARTAO", TFieldType::ftWideString},
        {u"NUMERO_CARTAO", TFieldType::ftWideString},   {u"CVV_CARTAO", TFieldType::ftWideString},
        {u"VALIDADE_CARTAO", TFieldType::ftDate},       {u"FORNECEDORES", TFieldType::ftWideString},
        {u"EMPRESA_ID", TFieldType::ftWideString},      {u"REPRESENTANTE", TFieldType::ftWideString},
    };
    for (const auto& [nome, tipo] : campos) {
        const bool texto = tipo == TFieldType::ftWideString;
        // Text columns hold up to 1000 characters; the other types take no size and pass 0.
        cdsDados->FieldDefs().Add(QString::fromUtf16(nome), tipo, texto ? 1000 : 0);
    }
    cdsDados->CreateDataSet();
    TField** alvos[] = {&VALOR_PARCELA, &PARCELAS,       &VALOR,          &VALOR_PRIMEIRA_PARCELA,
                        &VENDA_NUMERO,  &NOME_RAZAO_SOCIAL, &TELEFONE,    &CPF_CNPJ,
                        &OPERADORA_CARTAO, &TITULAR_CARTAO, &NUMERO_CARTAO, &CVV_CARTAO,
                        &VALIDADE_CARTAO, &FORNECEDORES, &EMPRESA_ID,     &REPRESENTANTE};
    // Index 2, for example, looks up "VALOR" and stores it in VALOR. A name added, removed or
    // moved in one list alone would leave later pointers on the wrong fields.
    for (size_t i = 0; i < std::size(alvos); ++i)
        *alvos[i] = &cdsDados->FieldByName(QString::fromUtf16(campos[i].first));

    cdsPassageiros = AddDataSet<TClientDataSet>(u"cdsPassageiros"_s);
    cdsPassageiros->FieldDefs().Add(u"NOME"_s, TFieldType::ftWideString, 1000);
    cdsPassageiros->CreateDataSet();
    PASSAGEIRO_NOME = &cdsPassageiros->FieldByName(u"NOME"_s);
}

void TDmAutorizacaoDebito::Limpar()
{
    cdsDados->EmptyDataSet();
    cdsPassageiros->EmptyDataSet();
}
