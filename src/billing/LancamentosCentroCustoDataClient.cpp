/*
 * Builds the dataset of entries split by cost centre and turns the caller's choices of situation,
 * period, companies and account access into conditions on it. The conditions shape what the query
 * returns, so they have to be in place before the dataset is opened. Opening or refreshing then
 * runs CalcularValores, which fills the cost-centre value row by row. Both period methods share
 * the date bounds below, and the one taking a code ends in the one taking a field.
 */
#include "billing/LancamentosCentroCustoDataClient.h"

#include "billing/CampoRelatorio.h"
#include "data/QueryDataSet.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

namespace {

// These bounds replace an empty side of a period, so a period with only the end 2024-03-31 becomes
// 0100-01-01 to 2024-03-31.
const QDate MenorDataCentroCusto(100, 1, 1);
const QDate MaiorDataCentroCusto(9999, 12, 31);

} // namespace

TDmLancamentosCentroDeCustoClient::TDmLancamentosCentroDeCustoClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspLancamentosPorCentroCusto"_s);
    using T = TFieldType;
    const auto campo = [this](const char* nome, T tipo, int tamanho, const char* rotulo, bool visivel = true) {
        return CampoRelatorio(cds, nome, tipo, tamanho, rotulo, visivel);
    };
    FINANCEIRO_ID = campo("FINANCEIRO_ID", T::ftString, 36, nullptr, false);
    EMPRESA = campo("EMPRESA", T::ftString, 50, "Empresa");
    FINANCEIRO_EMISSAO = campo("FINANCEIRO_EMISSAO", T::ftDate, 0, "Emissão");
    FINANCEIRO_VENCIMENTO = campo("FINANCEIRO_VENCIMENTO", T::ftDate, 0, "Vencimento");
    FINANCEIRO_LIQUIDACAO = campo("FINANCEIRO_LIQUIDACAO", T::ftDate, 0, "Liquidação");
    DATA_MOVIMENTACAO = campo("DATA_MOVIMENTACAO", T::ftDate, 0, "Movimentação", false);
    PESSOA_NOME = campo("PESSOA_NOME", T::ftString, 50, "Pessoa");
    FINANCEIRO_DESCRICAO = campo("FINANCEIRO_DESCRICAO", T::ftString, 60, "Descrição");
    CENTRO_CUSTO_DESCRICAO = campo("CENTRO_CUSTO_DESCRICAO", T::ftString, 50, "Centro de Custo");
    FINANCEIRO_VALOR = campo("FINANCEIRO_VALOR", T::ftCurrency, 0, "Valor Lançamento");
    VALOR_MOVIMENTACAO = campo("VALOR_MOVIMENTACAO", T::ftCurrency, 0, "Valor Movimentação", false);
    PERCENTUAL_CENTRO_CUSTO = campo("PERCENTUAL_CENTRO_CUSTO", T::ftFloat, 0, "% Centro Custo");
    VALOR_CENTRO_CUSTO = campo("VALOR_CENTRO_CUSTO", T::ftCurrency, 0, "Valor Centro Custo");
    // Worked out here, never sent back.
    VALOR_CENTRO_CUSTO->setProviderFlags(TProviderFlags());
    MOVIMENTO = campo("MOVIMENTO", T::ftString, 1, "Movimento");
    LegendaMovimentoRelatorio(MOVIMENTO);
    CONTA = campo("CONTA", T::ftString, 50, "Conta (Previsão)");
    EMPRESA_ID = campo("EMPRESA_ID", T::ftString, 36, nullptr, false);
    CENTRO_CUSTO_ID = campo("CENTRO_CUSTO_ID", T::ftString, 36, nullptr, false);
    // Created here because AdicionarCondicoesData later looks the parameter up by name to store
    // the chosen date kind.
    cds->Params().CreateParam(T::ftString, u"DATA_DE"_s, TParamType::ptInput);
    cds->CreateView(u"Padrão"_s, {PESSOA_NOME, FINANCEIRO_DESCRICAO, FINANCEIRO_VALOR, PERCENTUAL_CENTRO_CUSTO, VALOR_CENTRO_CUSTO},
                    true);
    // The value column is worked out on the client, so both events need the calculation: with the
    // open alone, refreshed rows would be left without their new value.
    cds->AfterOpen = [this](TDataSet&) { CalcularValores(); };
    cds->AfterRefresh = [this](TDataSet&) { CalcularValores(); };
    SetDataSet(cds);
}

TDmLancamentosCentroDeCustoClient::~TDmLancamentosCentroDeCustoClient() = default;

void TDmLancamentosCentroDeCustoClient::AdicionarCondicaoSituacao(const QString& Situacao)
{
    CondicaoSituacaoRelatorio(*cds, FINANCEIRO_LIQUIDACAO, Situacao);
}

// The condition is added even when both dates are invalid; it then spans the two fixed bounds
// instead of being left out.
void TDmLancamentosCentroDeCustoClient::AdicionarCondicoesData(TField* Campo, const QDate& DataInicio, const QDate& DataFim)
{
    cds->AddCondition(Campo, qcBetween, QVariantList{DataInicio.isValid() ? DataInicio : MenorDataCentroCusto,
                                                     DataFim.isValid() ? DataFim : MaiorDataCentroCusto});
}

void TDmLancamentosCentroDeCustoClient::AdicionarCondicoesData(const QString& DataDe, const QDate& DataInicio, const QDate& DataFim)
{
    const std::pair<const char*, TField*> campos[] = {{"EMISSAO", FINANCEIRO_EMISSAO},
                                                      {"VENCIMENTO", FINANCEIRO_VENCIMENTO},
                                                      {"LIQUIDACAO", FINANCEIRO_LIQUIDACAO},
                                                      {"MOVIMENTACAO", DATA_MOVIMENTACAO}};
    // Stays null both for "TODAS" and for an unknown code. The test after the loop tells them
    // apart, and throws before the parameter or any condition has been touched.
    TField* campo = nullptr;
    for (const auto& [codigo, f] : campos)
        if (DataDe == QLatin1String(codigo))
            campo = f;
    if (!campo && DataDe != u"TODAS"_s)
        throw Exception(u"Data de inválida para consulta"_s);
    cds->Params().ParamByName(u"DATA_DE"_s).Value = DataDe;
    if (campo) {
        AdicionarCondicoesData(campo, DataInicio, DataFim);
        return;
    }
    // For "TODAS" the four ranges form one group joined by OR, so an entry issued in February but
    // settled in March is found by a March period. The group keeps the OR from mixing with the
    // situation, company and account conditions.
    cds->StartGroupConditions();
    cds->DefaultOperator = qoOR;
    for (const auto& [codigo, f] : campos)
        AdicionarCondicoesData(f, DataInicio, DataFim);
    // The default operator belongs to the dataset and outlives this call. Left at OR, it would
    // loosen the conditions added afterwards.
    cds->DefaultOperator = qoAND;
    cds->EndGroupConditions();
}

void TDmLancamentosCentroDeCustoClient::AdicionarCondicaoEmpresas(const QStringList& Empresas)
{
    cds->AddCondition(EMPRESA_ID, Empresas);
}

void TDmLancamentosCentroDeCustoClient::AdicionarCondicoesPorPermissaoNaConta()
{
    FiltroPorContaRelatorio(*cds);
}

Currency TDmLancamentosCentroDeCustoClient::ValorCentroCusto(const QVariant& ValorMovimentacao, Currency ValorLancamento,
                                                             const QVariant& Percentual)
{
    return ParteDoValorRelatorio(ValorMovimentacao, ValorLancamento, Percentual);
}

void TDmLancamentosCentroDeCustoClient::CalcularValores()
{
    // A null movement or percentage is handed over as an empty variant, so the calculation can
    // tell "no movement" from a movement of zero and fall back to the entry's value.
    CalcularLinhasRelatorio(*cds, [this] {
        VALOR_CENTRO_CUSTO->setAsCurrency(ValorCentroCusto(VALOR_MOVIMENTACAO->IsNull() ? QVariant() : VALOR_MOVIMENTACAO->AsVariant(),
                                                           FINANCEIRO_VALOR->AsCurrency(),
                                                           PERCENTUAL_CENTRO_CUSTO->IsNull() ? QVariant()
                                                                                             : PERCENTUAL_CENTRO_CUSTO->AsVariant()));
        // Cleared only after the value has been worked out, since the calculation above reads the
        // percentage. A row without a cost centre keeps its value but shows no percentage.
        if (CENTRO_CUSTO_ID->IsNull() || CENTRO_CUSTO_ID->AsString().isEmpty())
            PERCENTUAL_CENTRO_CUSTO->Clear();
    });
}
