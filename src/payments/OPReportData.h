#pragma once

#include "payments/VendaReportData.h"

#include <memory>

class TClientDataSet;
class TDmFinanceiroItemPagamento;

// The operation order of an air product line: the sale, the line current when Venda is set, its
// passengers and segments and the ways it is paid ("FormaPagamentoOP": each supplier card
// payment with its card data, the rest as one "Faturado" row). The caller sets the variables
// "DeveImprimirServicosInclusos" and "DeveImprimirObservacoes".
class TDmOPReport : public TDmCustomVendaReportData
{
    Q_OBJECT

public:
    // The id of the row of what is not paid by a supplier card.
    static constexpr const char* IDFaturado = "772653c0-0461-4e7d-949c-fac1cd35e52b";

    Q_INVOKABLE explicit TDmOPReport(QObject* owner = nullptr);
    ~TDmOPReport() override;

    QString NomeImpressao() const override { return QStringLiteral("Ordem de Passagem"); }
    void setVenda(TDmBaseVendaClient* Valor) override;
    void ConfigurarDados() override;
    void FinalizarDados() override;
    void ReportGetValue(const QString& VarName, QVariant& Value) override;

    void ConfigurarImpressaoOP();
    // cdsPagamentosOP in edit on the row of that id (braces and letter case aside), appended
    // when absent.
    void LocalizarPagamentoOP(const QString& ID);

    bool DeveImprimirServicosInclusos = false;
    bool DeveImprimirObservacoes = false;

    TClientDataSet* cdsPagamentosOP() const { return FPagamentosOP.get(); }
    TRelatorioDataSet* frxFormaPagamentoOP;

protected:
    QString LayoutPadrao() const override { return QStringLiteral(":/relatorios/OP.json"); }
    void DefinirNomeRelatorio() override;

private:
    void localizarProdutoSelecionado();
    QString FVendasProdutoIDSelecionado;
    std::unique_ptr<TClientDataSet> FPagamentosOP;
};
