#pragma once

#include "reports/BaseRelatorioCabecalho.h"
#include "reports/DetalhamentoRetencaoFatura.h"

#include <QHash>
#include <QStringList>
#include <memory>

class IFaturaClienteRelatorio;
class ILancamentoRelatorio;
class IPessoaRelatorio;
class TQueryDataSet;

// What the standard and the custom client invoice share: the invoice's finance entry ("Fatura"),
// its payer ("frxPagante"), the products ("Produto") with their passengers ("Passageiro") and air
// legs ("Trechos"), the retention table of Lei 9.430 art. 64 and the totals block, and the
// company's "InstrucoesFatura".
class TDmBaseFaturaClienteReport : public TDmBaseRelatorioCabecalho
{
    Q_OBJECT

public:
    explicit TDmBaseFaturaClienteReport(QObject* owner = nullptr);
    ~TDmBaseFaturaClienteReport() override;

    // The invoice with its products, passengers and legs; set by the caller, which keeps it.
    IFaturaClienteRelatorio* FFatura = nullptr;
    IFaturaClienteRelatorio* Fatura() const { return FFatura; }
    void setFatura(IFaturaClienteRelatorio* v) { FFatura = v; }

    QString ObterNomeDocumento() override;
    // "InstrucoesFatura", the retention variables, "DescricaoValoresTotais" and "ValoresTotais".
    void ReportGetValue(const QString& VarName, QVariant& Value) override;

    ILancamentoRelatorio& Financeiro() { return *FFinanceiro; }
    IPessoaRelatorio& Pagante() { return *FPagante; }

    // The objects of the retention table that both layouts name and hide.
    static const QStringList& ObjetosLeiKandir();

    TRelatorioDataSet* frxPagante;
    TRelatorioDataSet* frxProduto;
    TRelatorioDataSet* frxPassageiro;
    TRelatorioDataSet* frxFinanceiro;
    TRelatorioDataSet* frxTrechos;

protected:
    // The products of FFatura; an assertion naming the source file when no invoice was given.
    TQueryDataSet& Produtos(const char* Fonte);
    // The entry by key, its payer (e-mail name and address) and the company of the header.
    void AbrirLancamento(const QString& FinanceiroID);
    // The entry number in the report's name.
    void DefinirNomeFatura();
    // The retentions the variables print.
    virtual const TTotalRetencaoFaturaProdutos& TotalRetencaoImpressa() = 0;
    // The retention table back as the layout has it, then hidden unless Exibir (each object
    // invisible and flat). Moves: objects placed at the top of another when the table is hidden.
    void OcultarTabelaLeiKandir(bool Exibir, const std::vector<std::pair<QString, QString>>& Moves);

    std::unique_ptr<IPessoaRelatorio> FPagante;
    std::unique_ptr<ILancamentoRelatorio> FFinanceiro;

private:
    struct TPosicao
    {
        bool Visivel;
        double Topo;
        double Altura;
    };
    QHash<QString, TPosicao> FPosicoesLayout;
};
