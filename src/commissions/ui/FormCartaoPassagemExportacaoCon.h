#pragma once

#include "forms/ui/BaseConsultaGrid.h"

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class TAnalytics;
class TBaseCartaoPassagemExportacao;
class TCartaoPassagem;
class TDmBaseCartaoPassagem;
class TPeriodoFrame;

// "Exportação Cartão Passagem": the ticket rows of one card format over a sale period, each with
// its validity (invalid rows in red, their errors as the hint of the validity cell); a double
// click opens the sale to correct it; "Gerar arquivo" writes the rows the grid shows into a
// folder the user picks. The screen keeps one data module and one exporter, those of the format
// in use, and the grid's layout of each format apart.
class TFormCartaoPassagemExportacaoCon : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormCartaoPassagemExportacaoCon(QWidget* parent = nullptr);
    ~TFormCartaoPassagemExportacaoCon() override;

    // The air-ticket product.
    static constexpr const char* PassagemAereaID = "39476d8f-d375-4daa-94ea-4136da2be63a";

    TPeriodoFrame* Periodo = nullptr;
    QComboBox* ComboCartaoPassagem = nullptr;
    QAction* ActionGerarArquivo = nullptr;

    // Takes the combo's format when it differs from the one in use (at the next search).
    void SelecionarCartaoPassagem();
    void ActionGerarArquivoExecute();
    void GridViewColumnValidoGetCellHint(TGridColumn* Sender, const TGridRowInfo& ARecord, QString& AText);

    TCartaoPassagem* CartaoPassagem() const { return FCartaoPassagem; }
    TDmBaseCartaoPassagem* DataModule() const { return FDm.get(); }
    TBaseCartaoPassagemExportacao* Exportador() const { return FExportador.get(); }
    const QString& CaminhoCompletoArquivo() const { return FCaminhoCompletoArquivo; }

    // The folder dialog (title, start folder; empty when cancelled); the system's unless set.
    std::function<QString(QWidget* Parent, const QString& Titulo, const QString& Inicio)> EscolherPasta;
    // The usage events go here; the process-wide tracker unless set.
    void SetAnalytics(TAnalytics* Value) { FAnalytics = Value; }
    // Today, for the file's name; unset, the calendar's.
    std::function<QDate()> ObterDataAtual;

    // The sale of the row in the sale editor; its rows are fetched and checked again.
    void AbrirRegistro(QObject* Sender) override;
    void ActionListUpdate() override;
    // Invalid rows in red, then the list's own styles.
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;

protected:
    void AdicionarCondicoes() override;
    void AposPesquisar() override;

private:
    void gerarArquivo();
    void gravarArquivo();
    void recriarColunas();

    TCartaoPassagem* FCartaoPassagem = nullptr;
    std::unique_ptr<TDmBaseCartaoPassagem> FDm;
    std::unique_ptr<TBaseCartaoPassagemExportacao> FExportador;
    QString FCaminhoCompletoArquivo;
    QString FPasta;
    TAnalytics* FAnalytics = nullptr;
};
