#pragma once

#include "imports/ui/FormBaseFechamentoExtratoCVC.h"

// "Master - Fechamento Extrato CVC": the master franchisee closes only its pass-through lines
// (movement type 19), with the fewer columns of its views; the lines grid keeps the user's layout.
class TFormFechamentoExtratoCVCMaster : public TFormBaseFechamentoExtratoCVC
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormFechamentoExtratoCVCMaster(QWidget* parent = nullptr);
    ~TFormFechamentoExtratoCVCMaster() override;

    void AplicarVisao(int Indice) override;

protected:
    void DoAfterShow() override;

private:
    void arranjarDetalhes();
};
