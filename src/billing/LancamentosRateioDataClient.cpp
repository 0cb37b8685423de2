/*
 * Lists the current company's entries with the share that falls to each apportionment line.
 * AdicionarCondicoes sets the two query parameters and the period and situation conditions, and
 * has to run before the dataset is opened. Each open or refresh then calls CalcularValores, which
 * derives the share from the moved amount, the final value and the percentage of the row.
 */
#include "billing/LancamentosRateioDataClient.h"

#include "billing/CampoRelatorio.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmLancamentosRateio::TDmLancamentosRateio(QObject* owner) : TCustomDM(owner)
{
    cdsLancamentosRateio = AddDataSet(u"cdsLancamentosRateio"_s);
    TQueryDataSet* ds = cdsLancamentosRateio;
    ds->setProviderName(u"dspLancamentosPorRateio"_s);
    using T = TFieldType;
    const auto campo = [ds](const char* nome, T tipo, int tamanho, const char* rotulo, bool visivel = true) {
        return CampoRelatorio(ds, nome, tipo, tamanho, rotulo, visivel);
    };
    FINANCEIRO_ID = campo("FINANCEIRO_ID", T::ftString, 36, nullptr, false);
    MOVIMENTO = campo("MOVIMENTO", T::ftString, 1, "Movimento");
    LegendaMovimentoRelatorio(MOVIMENTO);
    EMISSAO = campo("EMISSAO", T::ftDate, 0, "Emissão");
    VENCIMENTO = campo("VENCIMENTO", T::ftDate, 0, "Vencimento");
    LIQUIDACAO = campo("LIQUIDACAO", T::ftDate, 0, "Liquidação");
    DATA_MOVIMENTACAO = campo("DATA_MOVIMENTACAO", T::ftDate, 0, "Movimentação");
    PESSOA = campo("PESSOA", T::ftString, 50, "Pessoa");
    DESCRICAO = campo("DESCRICAO", T::ftString, 50, "Descrição");
    CONTA = campo("CONTA", T::ftString, 50, "Conta");
    EMPRESA = campo("EMPRESA", T::ftString, 50, "Empresa");
    VALOR_FINAL = campo("VALOR_FINAL", T::ftCurrency, 0, "Valor Final");
    PERCENTUAL_RATEIO = campo("PERCENTUAL_RATEIO", T::ftFloat, 0, "% Rateio");
    VALOR_RATEIO = campo("VALOR_RATEIO", T::ftCurrency, 0, "Valor Rateio");
    // Without provider flags the share stays out of what is sent back; it exists only on the
    // client.
    VALOR_RATEIO->setProviderFlags(TProviderFlags());
    VALOR_MOVIMENTACAO = campo("VALOR_MOVIMENTACAO", T::ftFloat, 0, nullptr, false);
    // Both parameters must exist before AdicionarCondicoes runs, as it finds them by name.
    ds->Params().CreateParam(T::ftFixedChar, u"DATA_MOVIMENTACAO"_s, TParamType::ptInput);
    ds->Params().CreateParam(T::ftFixedChar, u"EMPRESA_ID"_s, TParamType::ptInput);
    ds->AfterOpen = [this](TDataSet&) { CalcularValores(); };
    ds->AfterRefresh = [this](TDataSet&) { CalcularValores(); };
    SetDataSet(ds);
}

TDmLancamentosRateio::~TDmLancamentosRateio() = default;

TField* TDmLancamentosRateio::CampoData(const QString& DataDe) const
{
    return CampoDataRelatorio(DataDe, EMISSAO, VENCIMENTO, LIQUIDACAO, DATA_MOVIMENTACAO);
}

void TDmLancamentosRateio::AdicionarCondicoes(const QDate& DataInicio, const QDate& DataFim, const QString& DataDe,
                                              const QString& Situacao)
{
    // The date kind is resolved first, so an unknown code throws while the parameters and
    // conditions are still as they were.
    TField* campo = CampoData(DataDe);
    if (!campo)
        throw EValidationError(u"Informe o tipo de data."_s);
    TQueryDataSet& ds = *cdsLancamentosRateio;
    // Read again on each call, so the filter follows the company that is current at that moment
    // and not the one at construction.
    ds.Params().ParamByName(u"EMPRESA_ID"_s).Value = GetParamManager().CompanyID().toString();
    // The query is told by "1" that the period applies to the movement date; for the other three
    // kinds it gets "0".
    ds.Params().ParamByName(u"DATA_MOVIMENTACAO"_s).Value = campo == DATA_MOVIMENTACAO ? u"1"_s : u"0"_s;
    CondicaoSituacaoRelatorio(ds, LIQUIDACAO, Situacao);
    // Each valid date adds its own inclusive limit. A period with only an end gives a single
    // condition, and one with neither date gives none.
    if (DataInicio.isValid())
        ds.AddCondition(campo, qcMajorOrEqual, DataInicio);
    if (DataFim.isValid())
        ds.AddCondition(campo, qcLessOrEqual, DataFim);
}

void TDmLancamentosRateio::CalcularValores()
{
    CalcularLinhasRelatorio(*cdsLancamentosRateio, [this] {
        // Null is passed on as an empty variant, because a movement of zero and no movement at all
        // lead to different base amounts.
        VALOR_RATEIO->setAsCurrency(ParteDoValorRelatorio(VALOR_MOVIMENTACAO->IsNull() ? QVariant() : VALOR_MOVIMENTACAO->AsVariant(),
                                                          VALOR_FINAL->AsCurrency(),
                                                          PERCENTUAL_RATEIO->IsNull() ? QVariant() : PERCENTUAL_RATEIO->AsVariant()));
    });
}
