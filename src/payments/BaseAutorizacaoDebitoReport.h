#pragma once

#include "reports/BaseRelatorioCabecalho.h"

#include <QStringList>

class TDmAutorizacaoDebito;

// Base of the debit authorisation documents: the company of the sale heads the page; report
// datasets "Valores" (the payment, card and payer) and "Passageiros". The card's security code is
// drawn in the preview and on paper only, never into an exported file or e-mail attachment.
class TDmBaseAutorizacaoDebitoReport : public TDmBaseRelatorioCabecalho
{
    Q_OBJECT

public:
    static constexpr const char* PermissaoImprimir = "{165C62BD-DD90-4E15-BC3F-011F4426C6B9}";
    enum TAcao { acVisualizar = 0, acPreparar = 1 };

    Q_INVOKABLE explicit TDmBaseAutorizacaoDebitoReport(QObject* owner = nullptr);

    // Without the print permission its message is raised. Acao 0 previews, 1 prepares and returns
    // the report (null when no page came out); other values do nothing.
    TRelatorio* Imprimir(TDmAutorizacaoDebito& AutorizacaoDebito, int Acao);

    void ConfigurarDados() override;
    QString ObterNomeDocumento() override { return QStringLiteral("Autorização de Débito"); }
    QVariant ObterDetalheDocumento() override { return Variante(); }
    void RastrearImpressao() override;
    void ReportGetValue(const QString& VarName, QVariant& Value) override;

    // "R$ 900,00 em 3 parcela(s)", or with a first instalment "1 x R$ 100,00 + 2 x R$ 400,00".
    static QString TextoValor(Currency Valor, int Parcelas, Currency PrimeiraParcela, Currency ValorParcela);

    TRelatorioDataSet* frxValores;
    TRelatorioDataSet* frxPassageiros;

protected:
    // "Normal" or "CVC": the detail of the usage events.
    virtual QString Variante() const { return QStringLiteral("Normal"); }

    TDmAutorizacaoDebito* FAutorizacaoDebito = nullptr;
    // The passengers in order: the two-column list prints two of them per row.
    QStringList FPassageiros;
};
