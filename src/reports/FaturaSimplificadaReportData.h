#pragma once

#include "reports/BaseFaturaSimplificadaReportData.h"

#include <memory>

class IFinanceiroRelatorio;
class IFonteRelatorio;

// The simplified invoice of a finance entry that is a client or supplier invoice: report
// datasets "Fatura" (the entry) and "Passageiros" (the passengers of each item), variables
// "FaturaNumero" and "ValorFinal".
//
// One action per instance: preparing links the passengers as a detail of the entry's invoice
// items, and a dataset has one master, so a second action fails that link before anything is
// prepared. The link is undone when the report is freed.
class TDmFaturaSimplificadaReport : public TDmBaseFaturaSimplificadaReport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFaturaSimplificadaReport(QObject* owner = nullptr);
    ~TDmFaturaSimplificadaReport() override;

    // The preview of that entry. Callers that print or prepare set FFinanceiro first.
    void Visualizar(IFinanceiroRelatorio* Financeiro);
    using TDmBaseFaturaSimplificadaReport::Visualizar;

    // The entry, positioned on it; the caller keeps it.
    IFinanceiroRelatorio* FFinanceiro = nullptr;

    void ConfigurarDados() override;
    QString IDPagante() override;
    TQueryDataSet* FonteItensFatura() override;
    // The company's "InstrucoesFatura" for a client invoice; empty for any other entry.
    QString TextoInstrucoes() override;
    QString ObterNomeDocumento() override;

    TQueryDataSet* Passageiros();

    TRelatorioDataSet* frxFinanceiro;
    TRelatorioDataSet* frxPassageiros;

protected:
    QString LayoutPadrao() const override;
    void DefinirNumero();
    void DefinirValorFinal();
    TQueryDataSet& Lancamento();

private:
    std::unique_ptr<IFonteRelatorio> FPassageiro;
};
