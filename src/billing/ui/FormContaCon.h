#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "data/CustomDataModule.h"
#include "forms/ui/BaseConsultaCadastro.h"

class QAction;
class QMenu;

// "Contas e Cartões": the accounts of every kind; "Novo" offers the kind of the new account.
class TFormContaCon : public TFormBaseConsultaCadastro
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormContaCon(QWidget* parent = nullptr);

    // A new account of the kind (its code).
    void NovaConta(const QString& Tipo);

    QMenu* MenuNovo = nullptr;
    QAction* ActionNovaContaCorrente = nullptr;
    QAction* ActionNovaContaCartao = nullptr;
    QAction* ActionNovaContaCaixa = nullptr;
    QAction* ActionNovaContaCheques = nullptr;

protected:
    bool NovoRegistro() override;

private:
    QString FTipoNovo;
};
