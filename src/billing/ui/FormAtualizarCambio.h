#pragma once

#include "forms/ui/FormBaseDialog.h"

class TDmMoedaClient;
class QFormLayout;

// "Atualizar Câmbios": the latest rate of every active foreign currency, one line each, with the
// moment it was set. OK records a new rate for each one changed and applies them all at once.
class TFormAtualizarCambio : public TFormBaseDialog
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDAtualizarCambio = "{004D6AA6-8CE7-48BC-AF74-26ED6155B7ED}";

    Q_INVOKABLE explicit TFormAtualizarCambio(QWidget* parent = nullptr);

    TDmMoedaClient* Moedas() const { return FMoedas; }

protected:
    void AoConfirmar() override;

private:
    void CriarLinhas();

    TDmMoedaClient* FMoedas = nullptr;
    QFormLayout* FLinhas = nullptr;
};
