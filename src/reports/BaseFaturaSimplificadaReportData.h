#pragma once

#include "reports/BaseRelatorioCabecalho.h"

#include <memory>

class IPessoaRelatorio;
class TQueryDataSet;

// Base of the simplified invoice: the company header, the payer ("frxPagante"), the invoiced
// items ("Produto") and the instructions text (variable "InstrucoesFatura"). A descendant says
// who pays, where the items come from and which instructions print.
class TDmBaseFaturaSimplificadaReport : public TDmBaseRelatorioCabecalho
{
    Q_OBJECT

public:
    explicit TDmBaseFaturaSimplificadaReport(QObject* owner = nullptr);
    ~TDmBaseFaturaSimplificadaReport() override;

    void ConfigurarDados() override;
    QString ObterNomeDocumento() override;
    void ReportGetValue(const QString& VarName, QVariant& Value) override;

    virtual QString IDPagante() = 0;
    // The invoice items whose dataset feeds "Produto".
    virtual TQueryDataSet* FonteItensFatura() = 0;
    virtual QString TextoInstrucoes() { return QString(); }

    IPessoaRelatorio& Pessoa() { return *FPessoa; }

    TRelatorioDataSet* frxPagante;
    TRelatorioDataSet* frxProduto;

protected:
    std::unique_ptr<IPessoaRelatorio> FPessoa;
};
