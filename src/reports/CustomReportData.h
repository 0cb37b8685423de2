#pragma once

#include "data/CustomDataModule.h"
#include "platform/Relatorio.h"
#include "platform/RelatorioDataSet.h"
#include "reports/DadosEmailRelatorio.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// Base of every printed document: owns the report (its built-in layout is the resource named by
// LayoutPadrao), the report datasets a layout reads, and the life every report shares. A
// descendant binds its datasets in ConfigurarDados; the caller runs one action (preview, print,
// prepare, PDF export); the base tracks what was printed as the usage event "Impressão".
//
// Layouts edited by users are not read: a layout stored in the setting named by
// NomeParametroLayout is left as it is (and logged), and the built-in layout prints.
//
// Create modules through TCustomDM::Criar (the layout is loaded once the module is built).
class TCustomDmReport : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCustomDmReport(QObject* owner = nullptr);
    ~TCustomDmReport() override;

    TRelatorio& Report() { return FReport; }
    const TRelatorio& Report() const { return FReport; }

    // --- actions ----------------------------------------------------------------------------------
    // Prepares and shows the preview; no usage event. The preview's PDF file name is the report's.
    void Visualizar();
    // Prepares and prints with the report's print options; the usage event only when it printed.
    // False when preparing produced nothing or the user cancelled.
    bool Imprimir();
    // Prepares (the usage event when pages came out) and returns the report with its prepared
    // pages, for prints and exports that join several reports.
    TRelatorio& Preparar();

    void DefinirNomeEmail(const QString& Nome) { FNomeEmail = Nome; }
    void DefinirEnderecoEmail(const QString& Endereco) { FEnderecoEmail = Endereco; }
    const QString& NomeEmail() const { return FNomeEmail; }
    const QString& EnderecoEmail() const { return FEnderecoEmail; }
    // ObterNomeDocumento and, when the details are not Null, their text, joined by " - ".
    QString DescricaoDocumento();
    // The name the preview proposes for the PDF file.
    const QString& NomeArquivoPDF() const { return FNomeArquivoPDF; }

    // A report dataset owned by the module and known to the report under `nome`.
    TRelatorioDataSet* AdicionarDataSetRelatorio(const QString& nome);
    const std::vector<std::unique_ptr<TRelatorioDataSet>>& DataSetsRelatorio() const { return FDataSets; }

    // The engine column of the last master-data band or group footer printed; -1 after a page
    // header.
    int LastColumn() const { return FLastColumn; }

    // --- operations of the descendants ------------------------------------------------------------
    // A report function the base does not know; the base leaves the result as it is.
    virtual void ExecutarFuncao(const QString& MethodName, const QVariantList& Params, QVariant& Result);
    virtual void CarregarLayoutUsuario();
    virtual void SalvarLayoutUsuario();
    // The setting that would hold the user's layout; empty: none.
    virtual QString NomeParametroLayout() { return QString(); }
    virtual void ConfigurarDados() {}
    virtual void FinalizarDados() {}
    virtual void RastrearImpressao();
    virtual QString ObterNomeDocumento() { return QString(); }
    // Null (a variant holding nullptr) when the document has no details; an invalid variant is
    // "unassigned".
    virtual QVariant ObterDetalheDocumento() { return QVariant::fromValue(nullptr); }
    virtual void AposEnviarEmail() {}
    // Run by the e-mail export after it filled the compose form, before the form shows.
    virtual void AjustarEmail(TDadosEmailRelatorio& form);
    // Prepares and writes the PDF; the name must not be empty.
    virtual void ExportarPDF(const QString& Arquivo);

    // --- report hooks -----------------------------------------------------------------------------
    // A page header clears the last column; a master-data band or a group footer keeps the
    // engine's column. Descendants that override it call it first.
    virtual void ReportBeforePrint(TRelatorioBanda* Banda, TRelatorioObjeto* Objeto);
    // Variables by exact name: a descendant answers its own and hands the others to its base.
    virtual void ReportGetValue(const QString& VarName, QVariant& Value);
    // The report functions by name, ignoring case, in registration order; other names go to
    // ExecutarFuncao.
    void ReportUserFunction(const QString& MethodName, const QVariantList& Params, QVariant& Result);

    // The functions every report registers: declaration, category, description.
    struct TFuncaoRelatorio
    {
        const char16_t* Nome;
        const char16_t* Declaracao;
        const char16_t* Descricao;
    };
    static const std::vector<TFuncaoRelatorio>& FuncoesRelatorio();

protected:
    // Loads the built-in layout, sets A4 on every page and reads the user layout setting. A
    // report on other paper (a pre-printed form) sets its pages after calling this.
    void DataModuleCreate() override;
    // The resource of the built-in layout (":/relatorios/Recibo.json"); empty: an empty report.
    virtual QString LayoutPadrao() const { return QString(); }
    // Replaces the report's layout by the built-in one; a base that prints parts of every
    // descendant's page (a company header) joins them here.
    virtual void CarregarLayoutPadrao(const QString& Layout);

    // The frame of every action: hourglass, ConfigurarDados, the report datasets' controls off,
    // the action, FinalizarDados; controls back on and the hourglass off whatever happened.
    void ExecutarAcao(const std::function<void()>& Acao);
    // Lays the report out into its prepared pages for every action; a document printed in several
    // copies on one sheet prepares each copy and joins them here.
    virtual bool PrepararRelatorio();
    void DesabilitarControles();
    void HabilitarControles();

    int StartNewColumn();
    double SetCurrentY(double Y);

private:
    TRelatorio FReport;
    std::vector<std::unique_ptr<TRelatorioDataSet>> FDataSets;
    int FLastColumn = -1;
    QString FNomeEmail;
    QString FEnderecoEmail;
    QString FNomeArquivoPDF;
};
