#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <functional>
#include <memory>

class QListWidget;
class TDmBaseVendaClient;
class TNotaDebitoPersonalizadaData;

// "Impressão Nota de Débito": the fields of the debit note to print, kept per user in the setting
// "CamposNotaDebitoPersonalizada"; an empty choice ticks every field the next time.
class TFormNotaDebitoReportSelecao : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormNotaDebitoReportSelecao(QWidget* parent = nullptr);
    ~TFormNotaDebitoReportSelecao() override;

    // Shows it modally; true on OK (the choice stored).
    static bool Executar();
    // Tests answer the dialog here instead of the modal loop (the result of exec()).
    static inline std::function<int(TFormNotaDebitoReportSelecao&)> OnExecutar;

    QListWidget* ListBox() const { return FListBox; }
    void CarregarSelecao();

protected:
    void AoConfirmar() override;

private:
    std::unique_ptr<TDmBaseVendaClient> FVenda;
    std::unique_ptr<TNotaDebitoPersonalizadaData> FCampos;
    QListWidget* FListBox = nullptr;
};
