#pragma once

#include "billing/ProcessarRetornoDataClient.h"
#include "forms/ui/FormBaseDialog.h"

class QRadioButton;
class QLabel;

// "Selecione uma opção": a paid title of the return whose receivable is already settled; OK
// answers the chosen option, closing without OK answers ouCancelar.
class TFormProcessarRetornoLancamentoLiquidado : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormProcessarRetornoLancamentoLiquidado(TDmProcessarRetorno& DM, QWidget* parent = nullptr);

    TOpcaoUsuarioRetorno Opcao() const;

    QRadioButton *RadioCorrigir = nullptr, *RadioAdicionar = nullptr, *RadioIgnorar = nullptr;
    QLabel* LabelVisualizar = nullptr;

    // The entry opened read-only (the finance module's view unless set).
    static inline std::function<void(const QString& FinanceiroID)> OnVisualizarTitulo;

private:
    TDmProcessarRetorno& FDM;
};
