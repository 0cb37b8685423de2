#pragma once

#include "reports/FaturaSimplificadaReportData.h"

// The receipt of a settled invoice as consolidator agencies give it: the entry, the payer and one
// block per settlement movement (report dataset "Movimentacao"), with the total received. It keeps
// the simplified invoice's document name; the entry editor offers it only for settled entries.
class TDmReciboFaturaConsolidadorReport : public TDmFaturaSimplificadaReport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmReciboFaturaConsolidadorReport(QObject* owner = nullptr);

    void ConfigurarDados() override;

    TRelatorioDataSet* frxMovimentacao;

protected:
    QString LayoutPadrao() const override;
};
