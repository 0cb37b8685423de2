#pragma once

#include "forms/ui/FormBaseDialog.h"
#include "payments/AutorizacaoDebito.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TCurrencyEdit;

// Asks, for one debit-authorisation print, how the instalments print (only with more than one
// and where the document allows it), the card's security code and whether the number prints
// partly hidden. Nothing asked here is kept after the print.
class TFormAutorizacaoDebitoParcelamento : public TFormBaseDialog
{
    Q_OBJECT

public:
    static inline const QString MensagemObrigatorio = QStringLiteral("Valor para primeira parcela é obrigatório!");
    static inline const QString MensagemZero = QStringLiteral("Valor para parcela não pode ser zero!");
    static inline const QString MensagemMaior =
        QStringLiteral("Valor para primeira parcela não pode ser igual ou maior que o valor do produto!");

    explicit TFormAutorizacaoDebitoParcelamento(QWidget* parent = nullptr);

    // The caption and the groups shown; PermitirValorParcelas false never asks the instalments.
    void Configurar(const TConfigAutorizacaoDebito& Config, bool PermitirValorParcelas);
    TDadosAutorizacaoDebito Dados() const;
    // Shows the dialog modally; false when cancelled.
    static bool Executar(const TConfigAutorizacaoDebito& Config, bool PermitirValorParcelas,
                         TDadosAutorizacaoDebito& Dados);

    QGroupBox* GroupParcelas() const { return FGroupParcelas; }
    QRadioButton* RadioParcelasIguais() const { return FRadioParcelasIguais; }
    QRadioButton* RadioValorDiferente() const { return FRadioValorDiferente; }
    TCurrencyEdit* EditValorPrimeiraParcela() const { return FEditValorPrimeiraParcela; }
    QGroupBox* GroupCartao() const { return FGroupCartao; }
    QLineEdit* EditCodigoSeguranca() const { return FEditCodigoSeguranca; }
    QLabel* LabelNotaCodigoSeguranca() const { return FLabelNota; }
    QCheckBox* CheckOcultarNumero() const { return FCheckOcultarNumero; }

protected:
    void ValidarEntradas() override;

private:
    void radioAlterado();

    TConfigAutorizacaoDebito FConfig;
    bool FSolicitarValorParcelas = false;
    QGroupBox* FGroupParcelas = nullptr;
    QRadioButton* FRadioParcelasIguais = nullptr;
    QRadioButton* FRadioValorDiferente = nullptr;
    QLabel* FLabelValorPrimeiraParcela = nullptr;
    TCurrencyEdit* FEditValorPrimeiraParcela = nullptr;
    QGroupBox* FGroupCartao = nullptr;
    QLabel* FLabelCodigoSeguranca = nullptr;
    QLineEdit* FEditCodigoSeguranca = nullptr;
    QLabel* FLabelNota = nullptr;
    QCheckBox* FCheckOcultarNumero = nullptr;
};
