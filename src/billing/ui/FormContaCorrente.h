#pragma once

#include "billing/ui/FormBaseContaMan.h"
#include "finance/ContaConsts.h"
#include "forms/ui/FormBaseDialog.h"

#include <functional>

class TDataSet;

class QAction;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolBar;
class QWidget;
class TDataSource;

// "Atenção": the number of the next boleto of a current account, which only moves forward.
class TFormNumeracaoBoletos : public TFormBaseDialog
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormNumeracaoBoletos(QWidget* parent = nullptr);

    // The starting number; the input may not go below it.
    void SetNumero(qint64 Valor);
    qint64 Numero() const { return FNumero; }
    void ValidarEntradas() override;

    QSpinBox* EditNumero = nullptr;

protected:
    void AoConfirmar() override;

private:
    qint64 FNumero = 0;
    qint64 FInicial = 0;
};

// "Conta Corrente": the bank data of the account and the number of its next boleto.
class TFormContaCorrente : public TFormBaseContaComMoedaMan
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormContaCorrente(QWidget* parent = nullptr);
    ~TFormContaCorrente() override;

    void SetDataSet(TQueryDataSet* ADataSet) override;

    // "Alterar numeração dos boletos".
    void AlterarNumeracaoBoletos();
    // "Operação:" only for bank "104".
    void AtualizarOperacao();
    // Whether the account's checks before saving are switched off by the hidden key sequence.
    bool ValidacaoDesativada() const { return FValidacaoDesativada; }

    TLookupComboBox* ComboBanco = nullptr;
    QLineEdit* EditAgencia = nullptr;
    QLineEdit* EditAgenciaDigito = nullptr;
    QLineEdit* EditNumero = nullptr;
    QLineEdit* EditDigito = nullptr;
    QLineEdit* EditOperacao = nullptr;
    QWidget* LinhaProximoBoleto = nullptr;
    QLineEdit* EditProximoBoleto = nullptr;
    QPushButton* ButtonAlterarNumeracao = nullptr;
    QAction* ActionAlterarNumeracao = nullptr;

    // --- "Cobrança": the account's billing accounts -------------------------------------------
    // The kind of a stored code as the grid shows it: "zinvo_bancos" is ccZinvoBancos, "pjbank"
    // ccPJBank; an empty or unknown code counts as ccCobreBem.
    static TContaCobrancaTipo TipoContaCobranca(const QString& Codigo);
    // The first show fetches them and fits the columns.
    void TabCobrancaShow();
    // A bank that issues boletos is needed; the account is saved first.
    void NovaCobranca();
    void EditarCobranca();
    void ExcluirCobranca();
    // A fintech account opens its page of the web application; any other its editor.
    void AbrirCobranca();

    QWidget* TabCobranca = nullptr;
    QToolBar* BarraCobranca = nullptr;
    QAction* ActionCobrancaNovo = nullptr;
    QAction* ActionCobrancaEditar = nullptr;
    QAction* ActionCobrancaExcluir = nullptr;
    TGrid* GridCobranca = nullptr;
    TGridTableView* GridViewCobranca = nullptr;

protected:
    void DoAfterShow() override;
    void IniciarInclusao() override;
    void IniciarEdicao() override;
    // Full-access users only: switches the account's checks before saving off or on again.
    void AtalhoSecreto() override;

private:
    QString NumeroBancoEscolhido() const;
    void validarBancoCobranca();
    void atualizarAcoesCobranca();
    void criarAbaCobranca();
    TDataSource* FFonteCobranca = nullptr;
    bool FCobrancaCarregada = false;

    TDmConta* FBancos = nullptr;
    bool FValidacaoDesativada = false;
    std::function<void(TDataSet&)> FBeforePost;
};
