#pragma once

#include "data/CustomDataModule.h"
#include "platform/Currency.h"

#include <QDate>
#include <QStringList>

class QObject;
class TField;
class TQueryDataSet;

// Finance entries by category line (parameters INCLUIR_REPASSE, MOVIMENTACAO). VALOR is the line's
// value, pro-rated by the moved amount when searched by movement date, negative for expenses;
// worked out after every open and refresh, each step to four decimals with ties to even.
class TDmLancamentosCategoria : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDLancamentosCategoria = "{C94041DB-3C29-40B2-A6E4-585F32FC9432}";

    Q_INVOKABLE explicit TDmLancamentosCategoria(QObject* owner = nullptr);
    ~TDmLancamentosCategoria() override;

    // The field of a date-kind code ("EMISSAO", "VENCIMENTO", "LIQUIDACAO", "MOVIMENTACAO"); null
    // for another code.
    TField* CampoData(const QString& DataDe) const;
    // The date kind between the dates (either side may be empty), the situation ("A", "L" or
    // empty), the companies and the account access; MOVIMENTACAO "1" for the movement date.
    void AdicionarCondicoes(const QDate& DataInicio, const QDate& DataFim, const QString& DataDe, const QString& Situacao,
                            const QStringList& Empresas);
    void AdicionarCondicoes(bool IncluirRepasse);
    // One OR group of the kinds checked; "Selecione um tipo." (on Controle) when none is.
    void AdicionarCondicaoTipos(bool Despesa, bool Receita, QObject* Controle = nullptr);
    void CalcularValores();

    // The line's value: pro-rated by |moved| / final when asked and the final value is not 0,
    // negative for an expense.
    static Currency ValorLinha(Currency ValorCategoria, bool Movimentacao, const QVariant& ValorMovimentacao,
                               Currency ValorFinal, const QString& Tipo);

    TQueryDataSet* cds = nullptr;
    TField *FINANCEIRO_ID, *NUMERO, *VENDA_NUMERO, *EMISSAO, *VENCIMENTO, *LIQUIDACAO, *MOVIMENTACAO, *PESSOA, *MOEDA, *VALOR,
        *GRUPO_CATEGORIA, *CATEGORIA, *TIPO, *EMPRESA, *DESCRICAO, *DESCRICAO_CATEGORIA, *DOCUMENTO, *EMPRESA_ID, *VALOR_FINAL,
        *VALOR_MOVIMENTACAO, *VALOR_CATEGORIA, *MOVIMENTO, *DESCRICAO_CONTA;
};
