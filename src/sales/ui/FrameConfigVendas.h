/*
 * Declares a settings page whose editors are handed out through read accessors, so other code can
 * reach each widget without searching for it by object name. The values themselves pass through
 * three overrides of the base frame: one loads the parameters, one stores them and one validates.
 */
#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TCurrencyEdit;
class TLookupComboBox;

// "Vendas": payer check, default cheque and cash accounts with their automatic settlement, the
// titles of the sale's extra fields, card receipts at the agency and the links to the printed
// texts.
class TFrameConfigVendas : public TFrameBaseConfig
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets the page be created from its meta-object alone, which suits a class
    // registered by RegistrarTelasVendas; the meta-object call must match this parameter list.
    Q_INVOKABLE explicit TFrameConfigVendas(QWidget* owner = nullptr);

    void LerParametros() override;
    void GravarParametros() override;
    void Validar() override;

    // The accessors are const but return a pointer to a modifiable widget, so a caller can change
    // what the page shows.
    QCheckBox* cbValidacaoPagante() const { return FcbValidacaoPagante; }
    TLookupComboBox* ComboContaCheque() const { return FComboContaCheque; }
    QCheckBox* CheckBoxLiquidarCheque() const { return FCheckBoxLiquidarCheque; }
    TLookupComboBox* ComboContaDinheiro() const { return FComboContaDinheiro; }
    QCheckBox* CheckBoxLiquidarDinheiro() const { return FCheckBoxLiquidarDinheiro; }
    QLineEdit* EditCampoNumeroExterno() const { return FEditCampoNumeroExterno; }
    QLineEdit* EditCampo1() const { return FEditCampo1; }
    QLineEdit* EditCampo2() const { return FEditCampo2; }
    TLookupComboBox* ComboContaCartao() const { return FComboContaCartao; }
    QLineEdit* EditDiasRecebimentoCartao() const { return FEditDiasRecebimentoCartao; }
    TCurrencyEdit* EditTaxaCartaoCredito() const { return FEditTaxaCartaoCredito; }
    TCurrencyEdit* EditTaxaCartaoDebito() const { return FEditTaxaCartaoDebito; }
    QLabel* LabelTextoRecibo() const { return FLabelTextoRecibo; }
    QLabel* LabelTextoAutorizacaoDebito() const { return FLabelTextoAutorizacaoDebito; }

private:
    // None of these pointers has a default initialiser, so the constructor has to set each one
    // before its accessor is used.
    QCheckBox* FcbValidacaoPagante;
    TLookupComboBox* FComboContaCheque;
    QCheckBox* FCheckBoxLiquidarCheque;
    TLookupComboBox* FComboContaDinheiro;
    QCheckBox* FCheckBoxLiquidarDinheiro;
    QLineEdit* FEditCampoNumeroExterno;
    QLineEdit* FEditCampo1;
    QLineEdit* FEditCampo2;
    TLookupComboBox* FComboContaCartao;
    QLineEdit* FEditDiasRecebimentoCartao;
    TCurrencyEdit* FEditTaxaCartaoCredito;
    TCurrencyEdit* FEditTaxaCartaoDebito;
    QLabel* FLabelTextoRecibo;
    QLabel* FLabelTextoAutorizacaoDebito;
};
