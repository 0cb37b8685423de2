#pragma once

#include "data/CustomDataModule.h"

class TField;

// The sold product lines of a period for the sales pivot (provider "dspTabelaDinamicaVendas"):
// one row per line, with the billing and revenue of the sales reports' formulas.
class TDmTabelaDinamicaVendasDataClient : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDTabelaDinamicaVendas = "{592887ED-BD29-4F87-A47B-234720B718B5}";

    Q_INVOKABLE explicit TDmTabelaDinamicaVendasDataClient(QObject* owner = nullptr);

    TQueryDataSet* cds = nullptr;
    TField *DATA_VENDA, *EMPRESA_ID, *SITUACAO, *FORNECEDOR, *REPRESENTANTE, *FORNECEDOR_REPRESENTANTE, *FATURAMENTO,
        *RECEITAS, *STATUS, *PRODUTO_CANCELADO;

private:
    void calcularCampos();
};
