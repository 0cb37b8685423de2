#pragma once

#include "payments/VendaReportData.h"

#include <memory>

class TNotaDebitoPersonalizadaData;
class TParamManager;

// The debit note of a sale copy prepared by TBaseNotaDebito: the payer, one band per product to
// invoice with the chosen fields, the payments to invoice, the totals, the Lei Kandir summary and
// the company's debit-note instructions.
class TDmNotaDebitoPersonalizadaReport : public TDmCustomVendaReportData
{
    Q_OBJECT

public:
    static constexpr const char* ParamInstrucoesNotaDebito = "InstrucoesNotaDebito";
    static void RegistrarParametros(TParamManager& Params);

    Q_INVOKABLE explicit TDmNotaDebitoPersonalizadaReport(QObject* owner = nullptr);
    ~TDmNotaDebitoPersonalizadaReport() override;

    QString NomeImpressao() const override { return QStringLiteral("Nota de Débito"); }
    void ConfigurarDados() override;
    void ReportGetValue(const QString& VarName, QVariant& Value) override;

    TNotaDebitoPersonalizadaData* NotaDebito() const { return FNotaDebitoPersonalizadaData.get(); }
    // The payer as printed: the name of a natural person, else "corporate name - name".
    QString NomePagante() const;
    QString InstrucoesNotaDebito() const;

    TRelatorioDataSet* frxPagamento;

protected:
    QString LayoutPadrao() const override { return QStringLiteral(":/relatorios/NotaDebito.json"); }
    void DefinirNomeRelatorio() override;

private:
    void definirVisibilidade();

    std::unique_ptr<TNotaDebitoPersonalizadaData> FNotaDebitoPersonalizadaData;
};
