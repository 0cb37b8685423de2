#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class TCurrencyEdit;
class TDmConta;
class TFrameSelecaoCliente;
class TGrid;
class TGridTableView;
class TLookupComboBox;

// The editor every account kind shares: name, whether it is in use, holder, initial balance and
// the companies where it may be used.
class TFormBaseContaMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormBaseContaMan(QWidget* parent = nullptr);

    void SetDataSet(TQueryDataSet* ADataSet) override;
    void ValidarEntradas() override;

    TDmConta* Conta() const;

    QLineEdit* EditDescricao = nullptr;
    QCheckBox* CheckAtiva = nullptr;
    TFrameSelecaoCliente* FrameTitular = nullptr;
    TCurrencyEdit* EditSaldoInicial = nullptr;
    QGroupBox* GroupEmpresas = nullptr;
    TGrid* GridEmpresas = nullptr;
    TGridTableView* GridViewEmpresas = nullptr;

protected:
    void DoAfterShow() override;
    // The account's companies opened; one alone is made available and its group hidden.
    virtual void PrepararEmpresas();
    // Where the kinds add their inputs, before the balance.
    QFormLayout* Layout() const;
};

// The same with the account's currency, offered only where accounts may hold more than one.
class TFormBaseContaComMoedaMan : public TFormBaseContaMan
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormBaseContaComMoedaMan(QWidget* parent = nullptr);

    void SetDataSet(TQueryDataSet* ADataSet) override;

    TLookupComboBox* ComboMoeda = nullptr;
};

// "Conta Caixa".
class TFormContaCaixaMan : public TFormBaseContaComMoedaMan
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormContaCaixaMan(QWidget* parent = nullptr);
};
