/*
 * Builds the dataset for the payment data of a finance entry. The constructor creates the fields,
 * then sets the key and update rules that depend on them, and finally hands the dataset to the
 * base class.
 */
#include "finance/FinanceiroDadosPagamentoDataClient.h"

#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TDmFinanceiroDadosPagamento::TDmFinanceiroDadosPagamento(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFinanceiroDadosPagamento"_s);
    auto texto = [this](const char* nome, int tamanho) {
        return cds->CreateField(QString::fromLatin1(nome), TFieldType::ftString, tamanho);
    };
    FINANCEIRO_DADOS_PAGAMENTO_ID = texto("FINANCEIRO_DADOS_PAGAMENTO_ID", 36);
    FINANCEIRO_ID = texto("FINANCEIRO_ID", 36);
    // Held as an integer, so leading zeros of a cheque number are not kept.
    CHEQUE_NUMERO = cds->CreateField(u"CHEQUE_NUMERO"_s, TFieldType::ftInteger);
    BANCO = texto("BANCO", 3);
    CPF_CNPJ = texto("CPF_CNPJ", 15);
    AUTORIZACAO_CARTAO = texto("AUTORIZACAO_CARTAO", 30);
    CARTAO_NUMERO = texto("CARTAO_NUMERO", 30);
    CARTAO_OPERADORA = texto("CARTAO_OPERADORA", 30);
    CARTAO_NOME = texto("CARTAO_NOME", 30);
    CARTAO_VALIDADE = cds->CreateField(u"CARTAO_VALIDADE"_s, TFieldType::ftDate);
    CARTAO_PASSAGEM = texto("CARTAO_PASSAGEM", 10);
    CARTAO_ULTIMOS_DIGITOS = texto("CARTAO_ULTIMOS_DIGITOS", 4);
    FINANCEIRO_DADOS_PAGAMENTO_ID->setRequired(true);
    // The key both identifies the row in updates and is itself written, which inserting a new row
    // needs.
    FINANCEIRO_DADOS_PAGAMENTO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    FINANCEIRO_ID->setRequired(true);
    cds->setPKField(FINANCEIRO_DADOS_PAGAMENTO_ID);
    // Registered by field name, so the field must already exist here.
    cds->CamposSecretos() << CARTAO_NUMERO->FieldName();
    SetDataSet(cds);
}
