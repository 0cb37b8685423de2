#pragma once

#include "reports/BaseRelatorioCabecalho.h"

class TDmNotaFiscal;

// The RPS (provisional service receipt) of the current invoice, under its company's header: two
// copies on one A4 sheet, the taker's first ("1ª via - Tomador dos serviços"), the issuer's below.
class TDmRPSReportData : public TDmBaseRelatorioCabecalho
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmRPSReportData(QObject* owner = nullptr);
    static TDmRPSReportData* Criar(QObject* owner, TDmNotaFiscal* NotaFiscal);

    TDmNotaFiscal* NotaFiscal() const { return FNotaFiscal; }
    void setNotaFiscal(TDmNotaFiscal* v) { FNotaFiscal = v; }

    // "CopyName0"/"CopyName1" name the first copy, "CopyName2" the second.
    static QString NomeVia(int Via);

    void ConfigurarDados() override;
    void FinalizarDados() override;
    void ReportGetValue(const QString& VarName, QVariant& Value) override;
    QString ObterNomeDocumento() override;
    QVariant ObterDetalheDocumento() override;

    TRelatorioDataSet* frxNotaFiscal;
    TRelatorioDataSet* frxNotaFiscalItem;

protected:
    QString LayoutPadrao() const override;
    void DataModuleCreate() override;
    bool PrepararRelatorio() override;

private:
    TDmNotaFiscal* FNotaFiscal = nullptr;
    int FVia = 1;
};
