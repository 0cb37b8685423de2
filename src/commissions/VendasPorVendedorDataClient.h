#pragma once

#include "data/CustomDataModule.h"

#include <QDate>

class TField;

// The sales of a period summed by salesperson (provider "dspVendasPorVendedor"), one row per
// salesperson and company. The parameters DATA_INICIO, DATA_FIM, SITUACAO_VENDA and STATUS_PRODUTO
// go to the server, which reads a null state or status as every one.
class TDmVendasPorVendedor : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDVendasPorVendedor = "{9ED1AE40-0FD6-4403-9AB3-5ECED25864FD}";

    Q_INVOKABLE explicit TDmVendasPorVendedor(QObject* owner = nullptr);

    TQueryDataSet* cdsVendasPorVendedor = nullptr;
    TField *VENDEDOR_ID, *VENDEDOR_NOME, *FATURAMENTO, *RECEITAS, *VALOR_TOTAL_VENDAS, *EMPRESA_ID;
};

// The sales of a period summed by company (provider "dspVendasPorEmpresa"), always within the
// companies the user may use for the report.
class TDmVendasPorEmpresa : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDVendasPorEmpresa = "{69E4793D-D48F-4211-81A6-898569A71F3D}";

    Q_INVOKABLE explicit TDmVendasPorEmpresa(QObject* owner = nullptr);

    // The period's parameters and the user's companies for the report.
    void AdicionarCondicoes(const QDate& DataInicio, const QDate& DataFim);

    TQueryDataSet* cdsVendasPorEmpresa = nullptr;
    TField *EMPRESA, *EMPRESA_ID, *FATURAMENTO, *RECEITAS, *VALOR_TOTAL_VENDAS;
};
