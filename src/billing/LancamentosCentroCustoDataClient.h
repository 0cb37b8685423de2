#pragma once

#include "data/CustomDataModule.h"

#include <QDate>
#include <QStringList>

class TField;
class TQueryDataSet;

// Finance entries broken down by cost centre: a row per entry and cost-centre line (an entry
// without lines gives one row without a centre), per movement when the date kind is the movement
// date or any date. VALOR_CENTRO_CUSTO is the centre's part of the moved amount (else of the
// entry's value), worked out on the client after every open and refresh, each step to four
// decimals with ties to even.
class TDmLancamentosCentroDeCustoClient : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDLancamentosCentroCusto = "{3D96B3B6-09E6-4BDF-BCC9-E432CA763580}";

    Q_INVOKABLE explicit TDmLancamentosCentroDeCustoClient(QObject* owner = nullptr);
    ~TDmLancamentosCentroDeCustoClient() override;

    // "A" open entries, "L" settled ones, empty both.
    void AdicionarCondicaoSituacao(const QString& Situacao);
    // The date kind "EMISSAO", "VENCIMENTO", "LIQUIDACAO", "MOVIMENTACAO" or "TODAS" (any of the
    // four) between the dates; an empty side is unbounded. Sets the DATA_DE parameter.
    void AdicionarCondicoesData(const QString& DataDe, const QDate& DataInicio, const QDate& DataFim);
    void AdicionarCondicoesData(TField* Campo, const QDate& DataInicio, const QDate& DataFim);
    void AdicionarCondicaoEmpresas(const QStringList& Empresas);
    void AdicionarCondicoesPorPermissaoNaConta();
    // The cost centre's value of every row; the rows stay unchanged for the change log.
    void CalcularValores();

    // The centre's part of a row: the moved amount (its magnitude) or else the entry's value,
    // times the percentage when there is one.
    static Currency ValorCentroCusto(const QVariant& ValorMovimentacao, Currency ValorLancamento, const QVariant& Percentual);

    TQueryDataSet* cds = nullptr;
    TField *FINANCEIRO_ID, *EMPRESA, *FINANCEIRO_EMISSAO, *FINANCEIRO_VENCIMENTO, *FINANCEIRO_LIQUIDACAO, *DATA_MOVIMENTACAO,
        *PESSOA_NOME, *FINANCEIRO_DESCRICAO, *CENTRO_CUSTO_DESCRICAO, *FINANCEIRO_VALOR, *VALOR_MOVIMENTACAO,
        *PERCENTUAL_CENTRO_CUSTO, *VALOR_CENTRO_CUSTO, *MOVIMENTO, *CONTA, *EMPRESA_ID, *CENTRO_CUSTO_ID;
};
