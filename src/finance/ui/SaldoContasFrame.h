#pragma once

#include "shell/ui/BaseFrameResumo.h"

#include <QString>

#include <functional>

class TDMSaldoContasClient;

// The dashboard widget "Contas Bancárias": the balance of each account the user may see, by name;
// a double click opens the account's statement.
class TSaldoContasFrame : public TFrameBaseResumo
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TSaldoContasFrame(QWidget* parent = nullptr);
    ~TSaldoContasFrame() override;

    TDMSaldoContasClient* Saldos() const { return FSaldos; }
    // The statement of the account in a new tab; replaceable by tests.
    void AbrirExtrato(const QString& ContaID);
    std::function<void(const QString& ContaID)> OnAbrirExtrato;

protected:
    void AbrirDataSet() override;

private:
    TDMSaldoContasClient* FSaldos = nullptr;
};
