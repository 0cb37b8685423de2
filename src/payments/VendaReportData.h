#pragma once

#include "platform/Currency.h"
#include "reports/BaseRelatorioCabecalho.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class TClientDataSet;
class TDataSet;
class TDmBaseVendaClient;
class TDmFinanceiro;
class TDmPassageiroVenda;
class TDmPessoaClient;
class TQueryDataSet;

// The manually added surcharges and discounts of a sale's client entries.
struct TTotalCategoriasAdicionadas
{
    Currency Acrescimos;
    Currency Descontos;
};

// Sums the category lines added by hand ("R" surcharges, "D" discounts) of the given entries; a
// line of an empty or unknown origin counts as added by hand.
class TTotalizadorCategoriasAdicionadas
{
public:
    explicit TTotalizadorCategoriasAdicionadas(const QStringList& FinanceiroIDs);
    ~TTotalizadorCategoriasAdicionadas();
    TTotalCategoriasAdicionadas Calcular();
    static TTotalCategoriasAdicionadas Executar(const QStringList& FinanceiroIDs);

private:
    std::unique_ptr<TDmFinanceiro> FFinanceiro;
};

// Base of a sale's documents: borrows the open sale's datasets (products, passengers, segments)
// while the report runs and gives them back as it found them (order, filter and filtering).
// Create, set Venda (and PaganteID for a receipt), run one action, free.
class TDmCustomVendaReportData : public TDmBaseRelatorioCabecalho
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmCustomVendaReportData(QObject* owner = nullptr);
    ~TDmCustomVendaReportData() override;

    TDmBaseVendaClient* Venda() const { return FVenda; }
    virtual void setVenda(TDmBaseVendaClient* Valor);
    const QString& PaganteID() const { return FPaganteID; }
    void setPaganteID(const QString& Valor) { FPaganteID = Valor; }
    // The payer becomes the recipient of the report's own e-mail export.
    bool FPreencherDestinatarioEmail = true;

    virtual QString NomeImpressao() const { return QStringLiteral("Venda"); }
    QString ObterNomeDocumento() override { return NomeImpressao(); }
    QVariant ObterDetalheDocumento() override;

    void ConfigurarDados() override;
    void FinalizarDados() override;
    void ReportGetValue(const QString& VarName, QVariant& Value) override;

    TDmPessoaClient& Pagante() const { return *FPagante; }
    // The added categories of the sale's active client entries (0 without any).
    const TTotalCategoriasAdicionadas& TotalCategoriasAdicionadas();
    // Walks every line of the sale, the deleted ones included, but none of another sale the
    // module holds (a module of the sales list holds the lines of every sale listed); the filter
    // and the current line come back afterwards.
    static void PercorrerProdutosDaVenda(TDmBaseVendaClient& Venda, const std::function<void()>& Proc);

    TRelatorioDataSet *frxVendas, *frxPagante, *frxVendasProdutos, *frxProdutosPassageiros, *frxTrechos,
        *frxVendedor;

protected:
    // Descendants name their report here (end of the binding).
    virtual void DefinirNomeRelatorio() {}
    QString NumeroVenda() const;
    TQueryDataSet& Produtos() const;

    TDmBaseVendaClient* FVenda = nullptr;
    QString FPaganteID;
    std::unique_ptr<TDmPessoaClient> FPagante;
    std::unique_ptr<TDmPessoaClient> FVendedor;
    Currency FSaldoExcluido;
    std::optional<TTotalCategoriasAdicionadas> FTotalCategoriasAdicionadas;
    QString FOrdenacaoAnteriorProdutos;

private:
    // What the product dataset had before the report filtered it, and its current line.
    QString FProdutoAnterior;
    QString FFiltroAnteriorProdutos;
    bool FFiltradoAnteriorProdutos = false;
    bool FDetalhesFiltradosAnteriorProdutos = true;
    QList<TQueryDataSet*> FDetalhesAbertosPeloRelatorio;
};

// Adds the one-row-per-product driver "TipoProdutos": the layout walks it and prints each line
// in the sub-report of its product family, the line made current on the sale's products.
class TDmBaseVendaReportData : public TDmCustomVendaReportData
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmBaseVendaReportData(QObject* owner = nullptr);
    ~TDmBaseVendaReportData() override;

    void ConfigurarDados() override;
    void FinalizarDados() override;
    void ReportBeforePrint(TRelatorioBanda* Banda, TRelatorioObjeto* Objeto) override;

    TClientDataSet* cdsTipoProdutos() const { return FTipoProdutos.get(); }
    TRelatorioDataSet* frxTipoProdutos;

private:
    void PreencherCDSTipoProdutos();
    std::unique_ptr<TClientDataSet> FTipoProdutos;
};

// Adds the sale's client payments ("Pagamento"): not cancelled, of a value above 0, by payer and
// due date.
class TDmBaseVendaPagamentoReport : public TDmBaseVendaReportData
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmBaseVendaPagamentoReport(QObject* owner = nullptr);

    void ConfigurarDados() override;
    void FinalizarDados() override;
    void ReportGetValue(const QString& VarName, QVariant& Value) override;

    TRelatorioDataSet* frxPagamento;

protected:
    // Sum of the visible payments of the receipt's payer (PaganteID).
    Currency TotalPorPagante() const;
    QString ComplementoTextoRecibo() const;

private:
    QString FPagamentoFiltro;
    bool FPagamentoFiltrado = false;
    QString FPagamentoOrdenacao;
};

class TDmVendaReport : public TDmBaseVendaPagamentoReport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmVendaReport(QObject* owner = nullptr);
    void ReportGetValue(const QString& VarName, QVariant& Value) override;

protected:
    QString LayoutPadrao() const override { return QStringLiteral(":/relatorios/Venda.json"); }
    void DefinirNomeRelatorio() override;
};

class TDmReciboVendaReport : public TDmBaseVendaPagamentoReport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmReciboVendaReport(QObject* owner = nullptr);
    QString NomeImpressao() const override { return QStringLiteral("Recibo - Venda"); }

protected:
    QString LayoutPadrao() const override { return QStringLiteral(":/relatorios/ReciboVenda.json"); }
    void DefinirNomeRelatorio() override;
};

class TDmReciboComContratoVendaReport : public TDmBaseVendaPagamentoReport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmReciboComContratoVendaReport(QObject* owner = nullptr);
    QString NomeImpressao() const override { return QStringLiteral("Recibo com Contrato - Venda"); }
    void ReportGetValue(const QString& VarName, QVariant& Value) override;

protected:
    QString LayoutPadrao() const override { return QStringLiteral(":/relatorios/ReciboComContratoVenda.json"); }
    void DefinirNomeRelatorio() override;
};

class TDmVendaDetalhadaReport : public TDmBaseVendaPagamentoReport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmVendaDetalhadaReport(QObject* owner = nullptr);
    QString NomeImpressao() const override { return QStringLiteral("Venda Detalhada"); }
    void ConfigurarDados() override;
    void ReportGetValue(const QString& VarName, QVariant& Value) override;

protected:
    QString LayoutPadrao() const override { return QStringLiteral(":/relatorios/VendaDetalhada.json"); }
    void DefinirNomeRelatorio() override;

private:
    Currency FTaxaCCRAV;
    Currency FTaxaCCDU;
};

// One voucher per active lodging, car rental, package or other line, with its supplier and the
// passengers not cancelled.
class TDmVoucherReport : public TDmCustomVendaReportData
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmVoucherReport(QObject* owner = nullptr);
    QString NomeImpressao() const override { return QStringLiteral("Voucher"); }
    void setVenda(TDmBaseVendaClient* Valor) override;
    void ConfigurarDados() override;
    void FinalizarDados() override;

    TRelatorioDataSet* frxFornecedor;

protected:
    QString LayoutPadrao() const override { return QStringLiteral(":/relatorios/Voucher.json"); }
    void DefinirNomeRelatorio() override;

private:
    TDmPassageiroVenda* FPassageiros = nullptr;
    QString FFiltroPassageiros;
    bool FFiltradoPassageiros = false;
};
