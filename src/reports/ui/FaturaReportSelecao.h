#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <functional>

class IFaturaClienteRelatorio;
class QLabel;
class QRadioButton;
class TCamposFaturaFrame;
class TDataSet;

// "Selecionar": the standard or the custom client invoice and, for the custom one, its fields.
// Both choices are kept per user; every OK writes both, Cancel neither.
class TFormFaturaReportSelecao : public TFormBaseDialog
{
    Q_OBJECT

public:
    TFormFaturaReportSelecao(QWidget* Owner, TDataSet& Financeiro, IFaturaClienteRelatorio& Fatura);

    QRadioButton* RbFatura() const { return FRbFatura; }
    QRadioButton* RbFaturaPersonalizada() const { return FRbFaturaPersonalizada; }
    TCamposFaturaFrame* FrameFaturaPersonalizada() const { return FFrame; }
    QLabel* LabelAjuda() const { return FLabelAjuda; }

    // The settings store; the process's parameter manager unless a test sets others.
    std::function<QString(const QString& Parametro)> LerParametro;
    std::function<void(const QString& Parametro, const QString& Valor)> GravarParametro;

protected:
    void showEvent(QShowEvent* event) override;
    void AoConfirmar() override;

private:
    void atualizarLista();

    QRadioButton* FRbFatura = nullptr;
    QRadioButton* FRbFaturaPersonalizada = nullptr;
    TCamposFaturaFrame* FFrame = nullptr;
    QLabel* FLabelAjuda = nullptr;
    bool FExibido = false;
};
