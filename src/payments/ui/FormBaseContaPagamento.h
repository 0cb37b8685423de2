#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QGroupBox;
class TCurrencyEdit;

// The edit form of a payment of an entry: the group "Dados da Movimentação:" with its value,
// which must be above zero. Payments are not deleted or restored here.
class TFormBaseContaPagamento : public TFormBaseEditDx
{
    Q_OBJECT

public:
    static inline const QString MensagemValorZero = QStringLiteral("Valor precisa ser maior que zero.");

    Q_INVOKABLE explicit TFormBaseContaPagamento(QWidget* parent = nullptr);

    QGroupBox* GrupoDadosMovimentacao() const { return FGrupo; }
    QFormLayout* LayoutMovimentacao() const { return FLayout; }
    TCurrencyEdit* EditValor() const { return FEditValor; }
    // Binds "Valor:" to the movement's VALOR_ABSOLUTO.
    void SetDataModule(TCustomDM* ADataModule) override;

protected:
    // The value editor the check reads (its bound field must be above zero).
    virtual TCurrencyEdit* EditValorValidacao() const { return FEditValor; }
    // The control the refusal points at: the checked editor, or the visible one standing for it.
    virtual QWidget* ControleValorValidacao() const;
    void ValidarEntradas() override;

private:
    QGroupBox* FGrupo = nullptr;
    QFormLayout* FLayout = nullptr;
    TCurrencyEdit* FEditValor = nullptr;
};
