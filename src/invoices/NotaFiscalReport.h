#pragma once

#include "reports/CustomReportData.h"

class TDmNotaFiscal;

// The printed invoice: a dot-matrix page that fills the agency's pre-printed form with the
// invoice and its items. A layout the user kept in "LayoutNotaFiscal" is left as it is.
class TDmNotaFiscalReport : public TCustomDmReport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmNotaFiscalReport(QObject* owner = nullptr);

    TDmNotaFiscal* NotaFiscal() const { return FNotaFiscal; }
    void setNotaFiscal(TDmNotaFiscal* v) { FNotaFiscal = v; }

    QString NomeParametroLayout() override;
    void ConfigurarDados() override;
    void FinalizarDados() override;
    QString ObterNomeDocumento() override;
    QVariant ObterDetalheDocumento() override;

    TRelatorioDataSet* frxNotaFiscal;
    TRelatorioDataSet* frxNotaFiscalItem;

protected:
    QString LayoutPadrao() const override;

private:
    TDmNotaFiscal* FNotaFiscal = nullptr;
};
