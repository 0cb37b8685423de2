#pragma once

#include "forms/ui/FormBaseDialog.h"
#include "invoices/NotaFiscalEletronicaIntf.h"

#include <QString>

#include <functional>
#include <memory>

class QAction;
class TDmNotaFiscalLoteClient;
class TGrid;
class TGridTableView;

// "Selecione um lote": the batches of the current company waiting for the city's answer. OK takes
// the one selected batch; "Processar Manualmente" takes it for a manual return; "Reverter Emissão"
// puts a processed batch back among them and stays.
class TFormNotaFiscalSelecionarLote : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormNotaFiscalSelecionarLote(QWidget* parent = nullptr);
    ~TFormNotaFiscalSelecionarLote() override;

    // The batches read again.
    void Abrir();

    QString LoteSelecionado() const { return FLoteSelecionado; }
    TTipoProcessamentoRetorno TipoProcessamento() const { return FTipoProcessamento; }

    TDmNotaFiscalLoteClient& Lotes() const { return *FLotes; }
    TGridTableView* GridView() const { return FGridView; }
    QAction* ActionProcessarManualmente() const { return FActionProcessarManualmente; }
    QAction* ActionReverterEmissao() const { return FActionReverterEmissao; }

    // The reversal of a batch the user names; unset: its dialog, the reversal and its message.
    std::function<void()> OnReverterEmissao;

    void ValidarEntradas() override;

protected:
    void AoConfirmar() override;

private:
    void reverterEmissao();
    QString loteDaSelecao() const;

    std::unique_ptr<TDmNotaFiscalLoteClient> FLotes;
    TGrid* FGrid = nullptr;
    TGridTableView* FGridView = nullptr;
    QAction* FActionProcessarManualmente = nullptr;
    QAction* FActionReverterEmissao = nullptr;
    QString FLoteSelecionado;
    TTipoProcessamentoRetorno FTipoProcessamento = TTipoProcessamentoRetorno::tprAutomatico;
};
