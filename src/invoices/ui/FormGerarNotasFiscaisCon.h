#pragma once

#include "invoices/ui/FormBaseVendasPorProduto.h"

#include <QStringList>

class QAction;
class QCheckBox;
class TDmGeradorNotasFiscais;
class TGrid;

// "Gerar Notas Fiscais": the closed sales' product lines of a period that still have revenue to
// invoice and, below, the invoices their rules propose. The user ticks the proposals to keep and
// saves them in one go; every search proposes again what is left.
class TFormGerarNotasFiscaisCon : public TFormBaseVendasPorProduto
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormGerarNotasFiscaisCon(QWidget* parent = nullptr);

    TDmGeradorNotasFiscais* Gerador() const;

    QCheckBox* CheckVendasSemReceita = nullptr;
    TGrid* GridNotas = nullptr;
    TGridTableView* GridViewNotas = nullptr;
    QAction* ActionGerarNotasFiscais = nullptr;

    void AdicionarCondicoes() override;
    void PreencherFiltroPadrao() override;
    void AposPesquisar() override;
    void AbrirRegistro(QObject* Sender) override;
    void ActionListUpdate() override;
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;

    // Saves the ticked proposals; the ids saved by the last run.
    void GerarNotasFiscais();
    const QStringList& NotasGeradas() const { return FNotasGeradas; }
    // The invoice row: its rule, or a saved invoice without rule in the invoice editor.
    void AbrirNotaFiscal();

    static QString TextoNenhumaSelecionada();

protected:
    TDmVendasPorProduto* CriarDataModule() override;

private:
    void gerarPropostas();
    void configurarGradeNotas();
    void configurarColunasCustomizaveis();

    QStringList FNotasGeradas;
    TGridStyle FEstiloInvalida;
    TGridStyle FEstiloProposta;
    TGridStyle FEstiloPropostaInvalida;
};
