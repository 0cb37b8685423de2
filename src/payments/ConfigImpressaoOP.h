#pragma once

#include "forms/ui/FormBaseDialog.h"

class QCheckBox;
class TDmBaseVendaClient;

// "Incluir na Impressão": whether the operation order prints the product's included services and
// remarks. The last choice is kept in the dialog's own ini file (section "Selecao").
class TConfigImpressaoOP : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TConfigImpressaoOP(QWidget* parent = nullptr);

    bool DeveImprimirServicos() const { return FDeveImprimirServicos; }
    bool DeveImprimirObservacoes() const { return FDeveImprimirObservacoes; }
    QCheckBox* cbImprimirServicosInclusos() const { return FcbServicos; }
    QCheckBox* cbImprimirObservacoes() const { return FcbObservacoes; }

    // Shows the dialog modally: true on OK, with the two choices.
    static bool Executar(bool& ImprimirServicos, bool& ImprimirObservacoes, QWidget* parent = nullptr);

    // "Imprimir OP" of the sale's current air line: refused while the line is being inserted,
    // then the dialog (anything but OK stops silently) and the preview.
    static void ImprimirOP(TDmBaseVendaClient& Venda, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void AoConfirmar() override;

private:
    QCheckBox* FcbServicos;
    QCheckBox* FcbObservacoes;
    bool FDeveImprimirServicos = false;
    bool FDeveImprimirObservacoes = false;
    bool FLido = false;
};
