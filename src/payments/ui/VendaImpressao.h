#pragma once

#include "finance/CobrancaConsts.h"
#include "payments/ui/VendaImpressaoMultiplaForm.h"
#include "reports/CustomReportData.h"

#include <QString>
#include <memory>

class TDmBaseVendaClient;
class TDmBaseVendaPagamentoReport;
class TFormEnviarEmail;
class TRelatorio;
class TfrxMailExport;

// The bundle of a sale's documents: the pages of every document prepared, shown in one preview.
// It is never prepared itself; its e-mail goes to the sale's payer.
class TDmVendaImpressaoRelatorios : public TCustomDmReport
{
    Q_OBJECT

public:
    explicit TDmVendaImpressaoRelatorios(QObject* owner = nullptr) : TCustomDmReport(owner) {}
    std::function<void(TDadosEmailRelatorio&)> OnAjustarEmail;
    void AjustarEmail(TDadosEmailRelatorio& Dados) override
    {
        if (OnAjustarEmail)
            OnAjustarEmail(Dados);
    }
};

// Prints the documents of one sale: asks which (multiple print dialog), prepares each with its
// own module, joins their pages and shows them once; from the preview the user prints, saves a
// PDF/A or mails the bundle to the payer. Any document that fails drops the whole run.
class TVendaImpressao
{
public:
    TVendaImpressao(TDmBaseVendaClient& Venda, TTipoImpressao TipoImpressao);
    virtual ~TVendaImpressao();
    TVendaImpressao(const TVendaImpressao&) = delete;
    TVendaImpressao& operator=(const TVendaImpressao&) = delete;

    // The entry of the sale editor: create, print, free.
    static void Imprimir(TDmBaseVendaClient& Venda, TTipoImpressao TipoImpressao);

    void ImprimirDocumentos();
    // Appends a document's prepared pages (null is ignored); the first also names the bundle.
    void AdicionarRelatorio(TRelatorio* Relatorio);
    QString NomeDocumento() const;

    QString EmailDestinatarioEndereco() const;
    void setEmailDestinatarioEndereco(const QString& Valor);
    QString EmailDestinatarioNome() const;
    void setEmailDestinatarioNome(const QString& Valor);

    TDmVendaImpressaoRelatorios& Relatorios() const { return *FRelatorios; }
    TfrxMailExport& MailExport() const { return *FMailExport; }
    // Mails the bundle as the preview's e-mail export does.
    void EnviarEmail();

protected:
    virtual void ConfigurarEmail(TFormEnviarEmail& Form);

    void PrepararAutorizacaoDebito(const QString& PagamentoID);
    void PrepararAutorizacaoDebitoCVC(const QString& PagamentoID);
    void PrepararBoletoCarne(TTipoImpressaoCobranca Tipo);
    void PrepararNotaDebito();
    void PrepararRecibo(TDmBaseVendaPagamentoReport* Relatorio, const QString& PaganteID);
    void PrepararVenda();
    void PrepararVendaDetalhada();
    void PrepararVoucher();

private:
    void preparar(const TImpressao& Item);
    void adicionarModulo(TCustomDmReport& Modulo);
    void verificarPermissaoImprimirVenda();

    TDmBaseVendaClient& FVenda;
    TTipoImpressao FTiposImpressao;
    std::unique_ptr<TDmVendaImpressaoRelatorios> FRelatorios;
    std::unique_ptr<TfrxMailExport> FMailExport;
    bool FPossuiPaginas = false;
};
