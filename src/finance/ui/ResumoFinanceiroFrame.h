#pragma once

#include "shell/ui/BaseFrameResumo.h"

#include <functional>

class TDmResumoFinanceiroClient;

// The dashboard widget "Contas a Pagar e Receber": the totals of open payables and receivables
// due today or overdue; a double click opens the list of the row's group.
class TResumoFinanceiroFrame : public TFrameBaseResumo
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TResumoFinanceiroFrame(QWidget* parent = nullptr);
    ~TResumoFinanceiroFrame() override;

    TDmResumoFinanceiroClient* Resumo() const { return FResumo; }
    // Opens the list of the group of that code (1 to 4); by default through the finance module.
    void AbrirGrupo(int Codigo);
    std::function<void(int Codigo)> OnAbrirGrupo;

protected:
    void AbrirDataSet() override;

private:
    TDmResumoFinanceiroClient* FResumo = nullptr;
};
