#pragma once

#include "forms/ui/Frame.h"
#include "payments/ui/ConfiguradorComboBoxCartaoCredito.h"

#include <QPointer>
#include <QString>
#include <memory>

class ICartaoCreditoSelecao;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TDataSet;
class TDataSource;
class TField;

// The record and fields the agency-card block edits, and the card holder.
struct TPagamentoCartaoConfig
{
    TDataSet* DataSet = nullptr;
    TField* CampoOperadora = nullptr;
    TField* CampoNumero = nullptr;
    TField* CampoUltimosDigitos = nullptr;
    TField* CampoAutorizacao = nullptr;
    TField* CampoParcelas = nullptr; // may be null: no instalments asked
    TField* CampoCartaoPassagem = nullptr;
    QString PessoaID;
};

// The card of a payment made with a card: one of the holder's stored cards, or the brand and
// last four digits typed; the authorisation and, when asked, the instalments.
class TFramePagamentoCartaoAgencia : public TFrame
{
    Q_OBJECT

public:
    static inline const QString MensagemSelecione = QStringLiteral("Selecione um cartão ou informe os dados.");

    Q_INVOKABLE explicit TFramePagamentoCartaoAgencia(QWidget* parent = nullptr);
    ~TFramePagamentoCartaoAgencia() override;

    // Binds the frame to the record; a second call rebinds it.
    void Configurar(const TPagamentoCartaoConfig& Config, std::shared_ptr<ICartaoCreditoSelecao> Selecao);
    void Validar();

    QRadioButton* RadioCadastro() const { return FRadioCadastro; }
    QRadioButton* RadioInformar() const { return FRadioInformar; }
    QComboBox* ComboCartao() const { return FComboCartao; }
    QComboBox* ComboOperadora() const { return FComboOperadora; }
    QLineEdit* EditUltimosDigitos() const { return FEditUltimosDigitos; }
    QLineEdit* EditAutorizacao() const { return FEditAutorizacao; }
    QSpinBox* SpinParcelas() const { return FSpinParcelas; }
    TConfiguradorComboBoxCartaoCredito* ConfiguradorCartao() const { return FConfigurador; }

private:
    void atualizarHabilitados();
    void lerParcelas();

    TDataSource* FDataSource = nullptr;
    TPagamentoCartaoConfig FConfig;
    QRadioButton* FRadioCadastro = nullptr;
    QRadioButton* FRadioInformar = nullptr;
    QComboBox* FComboCartao = nullptr;
    QWidget* FGrupoInformar = nullptr;
    QComboBox* FComboOperadora = nullptr;
    QLineEdit* FEditUltimosDigitos = nullptr;
    QLineEdit* FEditAutorizacao = nullptr;
    QSpinBox* FSpinParcelas = nullptr;
    QWidget* FLinhaParcelas = nullptr;
    QPointer<TConfiguradorComboBoxCartaoCredito> FConfigurador;
    bool FLendo = false;
};
