#pragma once

#include "data/CustomDataModule.h"

#include <QDate>

class TField;
class TFormatadorNumeroTelefone;

// The payers of a period by what they brought (provider "dspRankingClientes"): billing and
// revenue summed by the server by the sales reports' formulas, one row per payer and company.
class TDmRankingClientesDataClient : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDRankingClientes = "{696F48C8-EA14-48B3-A15B-9F1CB39BF636}";

    Q_INVOKABLE explicit TDmRankingClientesDataClient(QObject* owner = nullptr);

    void DefinirPeriodo(const QDate& Inicio, const QDate& Fim);

    TQueryDataSet* cds = nullptr;
    TField *PAGANTE_ID, *NOME, *EMAIL, *TIPO, *EMPRESA_ID, *FATURAMENTO, *RECEITAS;

private:
    TFormatadorNumeroTelefone* FFormatadorTelefone = nullptr;
};
