#pragma once

#include "data/CustomDataModule.h"

#include <QStringList>

#include <functional>

class TField;

// The totals of open payables and receivables due today or overdue (provider
// "dspResumoFinanceiro"), one row per group and currency: CODIGO 1 payables overdue, 2 payables
// due today, 3 receivables overdue, 4 receivables due today. Only the companies in which the user
// may use the finance module, and only his own entries unless he may see other users'. Notices of
// "dspFinanceiro" and "dspConta" fetch them again.
class TDmResumoFinanceiroClient : public TCustomDM
{
    Q_OBJECT

public:
    enum TGrupo { rfPagarEmAtraso = 1, rfPagarDoDia = 2, rfReceberEmAtraso = 3, rfReceberDoDia = 4 };

    Q_INVOKABLE explicit TDmResumoFinanceiroClient(QObject* owner = nullptr);

    // Stays closed without companies.
    void AbrirResumoFinanceiro();

    // The companies of the finance module; by default the user's rights.
    std::function<QStringList()> EmpresasDoModulo;

    TQueryDataSet* cdsResumoFinanceiro = nullptr;
    TField *CODIGO, *DESCRICAO, *MOEDA, *VALOR, *EMPRESA_ID, *CADASTRADO_POR;
};
