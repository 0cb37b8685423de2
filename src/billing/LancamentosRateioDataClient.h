#pragma once

#include "data/CustomDataModule.h"

#include <QDate>

class TField;
class TQueryDataSet;

// The current company's entries by company apportionment (parameters DATA_MOVIMENTACAO and
// EMPRESA_ID). VALOR_RATEIO is the share of the moved amount, else of the final value, worked out
// after every open and refresh, each step to four decimals with ties to even.
class TDmLancamentosRateio : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDLancamentosRateio = "{6B7CBAB0-DC51-4DEE-A943-62DD587846F5}";

    Q_INVOKABLE explicit TDmLancamentosRateio(QObject* owner = nullptr);
    ~TDmLancamentosRateio() override;

    TField* CampoData(const QString& DataDe) const;
    // "Informe o tipo de data." for an unknown kind.
    void AdicionarCondicoes(const QDate& DataInicio, const QDate& DataFim, const QString& DataDe, const QString& Situacao);
    void CalcularValores();

    TQueryDataSet* cdsLancamentosRateio = nullptr;
    TField *FINANCEIRO_ID, *MOVIMENTO, *EMISSAO, *VENCIMENTO, *LIQUIDACAO, *DATA_MOVIMENTACAO, *PESSOA, *DESCRICAO, *CONTA, *EMPRESA,
        *VALOR_FINAL, *PERCENTUAL_RATEIO, *VALOR_RATEIO, *VALOR_MOVIMENTACAO;
};
