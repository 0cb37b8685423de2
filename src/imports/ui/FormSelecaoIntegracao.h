#pragma once

#include "forms/ui/FormBaseDialog.h"

class TImageComboBox;
class TIntegracaoZinvo;

// "Selecione uma integração": the integration a new configuration is made for.
class TFormSelecaoIntegracao : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormSelecaoIntegracao(QWidget* parent = nullptr);
    ~TFormSelecaoIntegracao() override;

    // The chosen descriptor after OK (the registry owns it).
    TIntegracaoZinvo* Integracao() const { return FIntegracao; }

    TImageComboBox* ComboIntegracao = nullptr;

protected:
    void ValidarEntradas() override;
    void AoConfirmar() override;

private:
    TIntegracaoZinvo* FIntegracao = nullptr;
};
