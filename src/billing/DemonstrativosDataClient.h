#pragma once

#include "data/CustomDataModule.h"
#include "platform/Currency.h"

#include <QDate>
#include <QSet>
#include <QStringList>

#include <memory>

class TClientDataSet;
class TDmCategoriaFinanceiro;
class TField;
class TQueryDataSet;

// The statement by categories: the category lines of the chosen companies' entries by the chosen
// date, optionally apportioned between companies. VALOR is worked out after every open and
// refresh; an open that returned rows also lists every category without movement as a zero row.
class TDmDemostrativoPorCategorias : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDDemonstrativoPorCategorias = "{D7ED1697-1317-415B-8BE5-731B2F32BE89}";

    Q_INVOKABLE explicit TDmDemostrativoPorCategorias(QObject* owner = nullptr);
    ~TDmDemostrativoPorCategorias() override;

    // The period, the date kind, the situation ("A", "L" or empty), the apportionment, the
    // companies and the accounts the user may see.
    void AdicionarCondicoes(const QDate& DataInicio, const QDate& DataFim, bool Rateio, const QString& DataDe,
                            const QString& Situacao, const QStringList& Empresas);
    void AdicionarCondicoes(bool IncluirRepasse);

    // The row's value: the line's share of what moved (settled entries with a final value), the
    // company's share of that, negative unless revenue; each step to four decimals, ties to even.
    static Currency ValorLinha(Currency ValorCategoria, bool Liquidado, Currency ValorMovimentacao, Currency ValorFinal,
                               const QVariant& Rateio, const QString& Tipo);
    // After an open: the values, then a zero row for every category of the lookup the result
    // lacks (none for an empty result). After a refresh: the values.
    void cdsAfterOpen();
    void cdsAfterRefresh();
    void CalcularValores();

    const QStringList& CategoriasRetornadas() const { return FCategoriasRetornadas; }

    TQueryDataSet* cds = nullptr;
    TField *FINANCEIRO_ID, *EMPRESA_ID, *EMPRESA_NOME, *PESSOA_NOME, *GRUPO_DESCRICAO, *CATEGORIA_DESCRICAO, *CONTA, *VALOR,
        *TIPO, *DATA, *RATEIO, *VALOR_CATEGORIA, *VALOR_FINAL, *VALOR_MOVIMENTACAO, *RESUMO, *LIQUIDACAO;

private:
    // The values; with Retornadas also the categories and the first company and date.
    void calcular(QSet<QString>* Retornadas);
    void adicionarCategoriasSemValor(QSet<QString>& Retornadas);

    std::unique_ptr<TClientDataSet> FCategoriaLookup;
    QStringList FCategoriasRetornadas;
    QString FPrimeiraEmpresaID, FPrimeiraEmpresaNome;
    QDate FPrimeiraData;
};

// The result statement: the figures of the sales and of the expense lines of an emission period
// by type, group and description, with a zero row for every expense category that is not a
// pass-through one.
class TDmDemonstrativoResultado : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDDemonstrativoResultado = "{7285C3CA-DC86-45C8-9025-CD0436B14FD7}";

    Q_INVOKABLE explicit TDmDemonstrativoResultado(QObject* owner = nullptr);
    ~TDmDemonstrativoResultado() override;

    void AdicionarCondicoes(const QDate& DataInicio, const QDate& DataFim, bool Rateio, const QStringList& Empresas);
    void AdicionarCategoriasDespesa();

    TDmCategoriaFinanceiro* CategoriaFinanceiro() const { return FCategoriaFinanceiro; }

    TQueryDataSet* cdsDemonstrativoResultado = nullptr;
    TField *TIPO, *EMPRESA_ID, *EMPRESA, *DATA_VENDA, *DESCRICAO, *VALOR, *GRUPO;

private:
    TDmCategoriaFinanceiro* FCategoriaFinanceiro = nullptr;
};
