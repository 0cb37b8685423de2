#pragma once

#include "reports/BaseRelatorioCabecalho.h"

#include <QHash>
#include <memory>

class IFinanceiroRelatorio;
class IPessoaRelatorio;
class TRelatorioMemo;

// The receipt of one finance entry: issued by the agency for a receivable ("Recebemos de:" the
// person), or, for a payable, issued by the person to the agency. Report datasets "Financeiro"
// (the entry) and "Pessoa" (its person); the variable "VALOR_FINAL" is the amount received.
class TDmReciboReport : public TDmBaseRelatorioCabecalho
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmReciboReport(QObject* owner = nullptr);
    ~TDmReciboReport() override;

    // The entry to print, positioned on it; the caller keeps it.
    IFinanceiroRelatorio* FLancamento = nullptr;

    void ConfigurarDados() override;
    QString ObterNomeDocumento() override { return QStringLiteral("Recibo"); }
    QVariant ObterDetalheDocumento() override;
    void ReportGetValue(const QString& VarName, QVariant& Value) override;
    void ReportBeforePrint(TRelatorioBanda* Banda, TRelatorioObjeto* Objeto) override;

    IPessoaRelatorio& Pessoa() { return *FPessoa; }

    TRelatorioDataSet* frxFinanceiro;
    TRelatorioDataSet* FrxPessoa;

protected:
    QString LayoutPadrao() const override { return QStringLiteral(":/relatorios/Recibo.json"); }

private:
    // The payer block: name, address, city, phones and documents, each line only when present.
    QStringList linhasPessoa();
    QString nomePessoa();
    // A payable's receipt is the person's: the header and the payer block trade places.
    void trocarPapeis(bool Pagar);
    TRelatorioMemo* memo(const QString& Nome);

    std::unique_ptr<IPessoaRelatorio> FPessoa;
    // The layout's own texts, given back when the next entry is a receivable.
    QHash<QString, QString> FTextosOriginais;
};
