#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "data/CustomDataModule.h"
#include "forms/GridStyle.h"
#include "forms/ui/BaseConsultaCadastro.h"
#include "invoices/NotaFiscalInfo.h"
#include "platform/Currency.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <memory>

class TDmNotaFiscal;
class TENotasEmissao;
class TImageComboBox;
class TNotaFiscalEletronicaExportacao;
class TPeriodoFrame;

// "Nota Fiscal": the agency's service invoices by period and status, and the start of every
// invoice operation (printed issue, electronic issue, return, value adjustment, numbers, issue
// date, copies for reissue, XML export). Printed and electronic companies see different actions
// and columns.
class TFormNotaFiscalCon : public TFormBaseConsultaCadastro
{
    Q_OBJECT

public:
    // A chosen status that also finds the statuses waiting for its city answer.
    static const QStringList SituacoesFiltroCanceladas; // "CL", "PC"
    static const QStringList SituacoesFiltroAguardando; // "AE", "AR", "PR"
    // Not offered in the status filter.
    static const QStringList SituacoesOcultasFiltro; // "AR", "PC", "PR"
    static constexpr int LimiteNotas = 30000;
    static constexpr const char* PermissaoImprimirNF = "{6D567596-CCF4-4099-8D7F-C8AD51B41B53}";
    static constexpr const char* PermissaoCopiarNF = "{75255550-63D2-49F7-B32F-6BC66DE25593}";

    Q_INVOKABLE explicit TFormNotaFiscalCon(QWidget* parent = nullptr);
    ~TFormNotaFiscalCon() override;

    TDmNotaFiscal* NotaFiscal() const;
    TTipoNF TipoNF() const { return FTipoNF; }
    bool PermitirEdicaoArquivo() const { return FPermitirEdicaoArquivo; }
    TNotaFiscalEletronicaExportacao* Exportacao() const { return FNFEletronicaExportacao.get(); }
    TENotasEmissao* EmissaoENotas() const { return FENotasEmissao.get(); }

    TPeriodoFrame* Periodo = nullptr;
    TImageComboBox* ComboSituacao = nullptr;
    QAction* ActionImprimirNF = nullptr;
    QAction* ActionEmitirNFSe = nullptr;
    QAction* ActionNFEProcessarRetorno = nullptr;
    QAction* ActionAjustarValor = nullptr;
    QAction* ActionRemoverNumeracao = nullptr;
    QAction* ActionAlterarDataEmissao = nullptr;
    QAction* ActionCopiarNFE = nullptr;
    QAction* ActionExportarXMLEmissao = nullptr;
    QAction* ActionExibirEditorXML = nullptr;

    // The handlers of the actions (the tests call them as the buttons do).
    void ActionImprimirNFExecute();
    void ActionEmitirNFSeExecute();
    void ActionNFEProcessarRetornoExecute();
    void ActionAjustarValorExecute();
    void ActionRemoverNumeracaoExecute();
    void ActionAlterarDataEmissaoExecute();
    void ActionCopiarNFEExecute();
    void ActionExportarXMLEmissaoExecute();
    void ActionExibirEditorXMLExecute();

    // The confirmation of "Ajustar Valor" for a percentage.
    static QString TextoAjustarValor(Currency Percentual);
    // The final message of the XML export.
    static QString TextoXMLExportados(bool HouveSemXML);

    // What the user is asked; unset, the dialogs of the program.
    std::function<bool(Currency& Percentual)> InformarPercentual;
    std::function<QDate()> InformarDataEmissao;
    std::function<QString(const QString& Inicial)> EscolherPasta;
    // Prints the current invoice of the report's data module; the printer dialog only when asked.
    std::function<void(TDmNotaFiscal& NF, bool MostrarDialogo)> ImprimirNota;

    void SetDataSet(TQueryDataSet* Value) override;
    void ActionListUpdate() override;
    void AdicionarCondicoes() override;
    void AposPesquisar() override;
    bool PossuiFiltro() override;
    void PreencherFiltroPadrao() override;
    bool RegistroCancelado(const TGridRowInfo& ARecord) override;
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;

protected:
    void FormShow() override;

private:
    void criarEmissao();
    void imprimirNotas();
    void emitirNotas();
    void exportarXML();
    void configurarColunas();
    void ordenarPorEmissao();
    void atualizarCaptionEditor();

    TTipoNF FTipoNF = TTipoNF::tnfImpressa;
    bool FPermitirEdicaoArquivo = false;
    QString FDiretorioExportacaoXML;
    std::unique_ptr<TNotaFiscalEletronicaExportacao> FNFEletronicaExportacao;
    std::unique_ptr<TENotasEmissao> FENotasEmissao;
    TGridStyle FEstiloNaoEmitida;
    bool FColunasConfiguradas = false;
    bool FProcessaRetorno = false;
    bool FMunicipioSalvaXML = false;
};
