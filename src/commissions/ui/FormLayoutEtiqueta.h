#pragma once

#include "forms/ui/FormBaseDialog.h"

class QListWidget;
class TDmEtiquetaReport;

// "Impressão de Etiquetas": the label sheet to print on, preselected from the last choice.
class TFormLayoutEtiqueta : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormLayoutEtiqueta(QWidget* parent = nullptr);

    // The caption chosen (stored as the last choice), or empty when closed without OK.
    static QString ObterLayout(TDmEtiquetaReport& DMEtiqueta);

    QListWidget* ListaLayouts() const { return FLista; }
    void AoConfirmar() override;

private:
    QListWidget* FLista;
};
