/*
 * Builds the client dataset of a credit-card account's purchases, entirely in the constructor. The
 * fields come first, because the key and the default view take the field pointers; the input
 * parameter CONTA_ID is created without a value.
 */
#include "billing/ExtratoCartaoCreditoDataClient.h"

#include "billing/CampoRelatorio.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmExtratoCartaoCreditoClient::TDmExtratoCartaoCreditoClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspMovimentoCartaoCredito"_s);
    using T = TFieldType;
    // Label and visibility are separate here: CONTA and VENCIMENTO carry a label although they
    // start hidden.
    const auto campo = [this](const char* nome, T tipo, int tamanho, const char* rotulo, bool visivel = true) {
        return CampoRelatorio(cds, nome, tipo, tamanho, rotulo, visivel);
    };
    FINANCEIRO_ID = campo("FINANCEIRO_ID", T::ftString, 36, nullptr, false);
    FATURA_CARTAO_ID = campo("FATURA_CARTAO_ID", T::ftString, 36, nullptr, false);
    CONTA = campo("CONTA", T::ftString, 50, "Conta", false);
    DATA = campo("DATA", T::ftDate, 0, "Data Emissão");
    NUMERO = campo("NUMERO", T::ftString, 10, "Número");
    // Numbers with a check digit compare by their parts in the grid.
    NUMERO->setTag(25);
    VENCIMENTO = campo("VENCIMENTO", T::ftDate, 0, "Vencimento Fatura", false);
    LIQUIDACAO = campo("LIQUIDACAO", T::ftDate, 0, nullptr, false);
    PESSOA = campo("PESSOA", T::ftString, 50, "Pessoa");
    DESCRICAO = campo("DESCRICAO", T::ftString, 50, "Descrição");
    VALOR = campo("VALOR", T::ftCurrency, 0, "Valor");
    // Text rather than a memo: the list shows no memo columns.
    VENDA_NUMERO = campo("VENDA_NUMERO", T::ftString, 100, "Número Venda");
    VENDA_ID = campo("VENDA_ID", T::ftString, 36, nullptr, false);
    CONTA_MOVIMENTO_ID = campo("CONTA_MOVIMENTO_ID", T::ftString, 36, nullptr, false);
    cds->setPKField(CONTA_MOVIMENTO_ID);
    cds->Params().CreateParam(T::ftFixedChar, u"CONTA_ID"_s, TParamType::ptInput);
    // The view names exactly the visible fields, with the sale number moved up beside NUMERO. A
    // new visible field has to be added to this list as well to appear in the view.
    cds->CreateView(u"Padrão"_s, {DATA, NUMERO, VENDA_NUMERO, PESSOA, DESCRICAO, VALOR}, true);
    SetDataSet(cds);
}

TDmExtratoCartaoCreditoClient::~TDmExtratoCartaoCreditoClient() = default;
