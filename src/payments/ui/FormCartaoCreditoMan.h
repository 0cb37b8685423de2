#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TDmCartaoCredito;

// One payment card: number, holder name, brand, ticket-card code and expiry month and year (the
// card is valid to the month's last day). Over a stored card no security code is asked; over the
// in-memory card of a debit-authorisation print the optional code is asked for that one print.
// An expired card may be deleted.
class TFormCartaoCreditoMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormCartaoCreditoMan(QWidget* parent = nullptr);

    void SetDataModule(TCustomDM* ADataModule) override;

    QLineEdit* EditNumero() const { return FEditNumero; }
    QLineEdit* EditNome() const { return FEditNome; }
    QComboBox* ComboOperadora() const { return FComboOperadora; }
    QComboBox* ComboCartaoPassagem() const { return FComboCartaoPassagem; }
    QComboBox* ComboMes() const { return FComboMes; }
    QComboBox* ComboAno() const { return FComboAno; }
    QLabel* LabelVencido() const { return FLabelVencido; }
    QLineEdit* EditCodigoSeguranca() const { return FEditCodigoSeguranca; }
    QLabel* LabelAvisoCodigoSeguranca() const { return FLabelAviso; }

    static inline const QString MensagemMes = QStringLiteral("Selecione o mês da validade do cartão.");
    static inline const QString MensagemAno = QStringLiteral("Selecione o ano da validade do cartão.");
    static inline const QString MensagemVendasNaoAlteradas =
        QStringLiteral("As vendas já realizadas não serão alteradas.");

protected:
    void showEvent(QShowEvent* event) override;
    void ValidarEntradas() override;
    void BeforePost() override;
    void GravarAlteracoes() override;
    bool MostrarExcluirRestaurar() override;
    void Excluir() override;

private:
    void mostrarValidade();
    void atualizarVencido();
    QDate validadeEscolhida() const;

    TDmCartaoCredito* FCartao = nullptr;
    QLineEdit* FEditNumero = nullptr;
    QLineEdit* FEditNome = nullptr;
    QComboBox* FComboOperadora = nullptr;
    QComboBox* FComboCartaoPassagem = nullptr;
    QComboBox* FComboMes = nullptr;
    QComboBox* FComboAno = nullptr;
    QLabel* FLabelVencido = nullptr;
    QLineEdit* FEditCodigoSeguranca = nullptr;
    QLabel* FLabelCodigoSeguranca = nullptr;
    QLabel* FLabelAviso = nullptr;
    bool FAlterado = false;
};
