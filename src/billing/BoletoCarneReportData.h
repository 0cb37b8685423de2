#pragma once

#include "finance/CobrancaConsts.h"
#include "reports/CustomReportData.h"

#include <memory>

class IImagemBoleto;
class QImage;
class TDmPessoaClient;
class TClientDataSet;
class TRelatorioBanda;

// The boletos to print, one row each, in due-date order.
class TDmBoleto
{
public:
    TDmBoleto();
    ~TDmBoleto();
    TDmBoleto(const TDmBoleto&) = delete;
    TDmBoleto& operator=(const TDmBoleto&) = delete;

    static inline const QString LocalPagamentoPadrao = QStringLiteral("Pagável em qualquer banco até o vencimento");

    std::unique_ptr<TClientDataSet> cdsBoletos;
    // The logo source of the back-end that has one: a row posted then gets its bank's logo (by
    // BANCO_CONTA, else by BANCO_COM_DIGITO) instead of the bank's name.
    std::shared_ptr<IImagemBoleto> FImagemBoleto;

    // The row being filled gets the payer's (name, document, address parts) or the
    // beneficiary's (name, document, full address) data of the person's current record; an
    // empty name keeps the row's.
    void PreencherSacado(const TDmPessoaClient& Pessoa);
    void PreencherCedente(const TDmPessoaClient& Pessoa);

private:
    void aplicarLogo();
};

// The printed slips of the boleto dataset: a boleto per page (payer's receipt above the
// compensation slip) or a carnê (a stub beside each slip, three to a page).
class TDmBaseBoletoCarne : public TCustomDmReport
{
    Q_OBJECT

public:
    explicit TDmBaseBoletoCarne(QObject* owner = nullptr);

    void SetDataSet(TClientDataSet* Boletos);
    virtual QString NomeImpressao() const = 0;

protected:
    void ConfigurarDados() override;
    void ReportGetValue(const QString& VarName, QVariant& Value) override;
    virtual void MontarLayout() = 0;
    // The compensation slip at (x, y) of the band, `largura` wide; answers its height.
    double FichaCompensacao(TRelatorioBanda& Banda, double x, double y, double largura, const QString& Autenticacao);
    // The bank's logo of the row over its name (which is empty when there is a logo).
    void Logo(TRelatorioBanda& Banda, double x, double y, double largura, double altura);
    TRelatorioBanda& NovaBanda(double Altura, bool NovaPagina);

    TClientDataSet* FBoletos = nullptr;

private:
    std::shared_ptr<const QImage> imagemLogo();
    std::shared_ptr<const QImage> imagemQRCode();
    QByteArray FLogoAtual;
    std::shared_ptr<const QImage> FImagemLogoAtual;
};

class TDmBoletoReport : public TDmBaseBoletoCarne
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmBoletoReport(QObject* owner = nullptr) : TDmBaseBoletoCarne(owner) {}
    QString NomeImpressao() const override { return QStringLiteral("Boleto"); }

protected:
    void MontarLayout() override;
};

class TDmCarneReport : public TDmBaseBoletoCarne
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmCarneReport(QObject* owner = nullptr) : TDmBaseBoletoCarne(owner) {}
    QString NomeImpressao() const override { return QStringLiteral("Carnê"); }

protected:
    void MontarLayout() override;
};

// Turns the boleto dataset into its printed document of the kind asked.
class TCobrancaImpressao
{
public:
    TCobrancaImpressao(TClientDataSet& DataSet, TTipoImpressaoCobranca Tipo);
    ~TCobrancaImpressao();

    void ImprimirCarneBoleto();
    TRelatorio& PrepararCarneBoleto();
    void ExportarBoleto(const QString& Arquivo);
    TDmBaseBoletoCarne& Relatorio() { return *FRelatorioBoletoCarne; }

private:
    std::unique_ptr<TDmBaseBoletoCarne> FRelatorioBoletoCarne;
};
