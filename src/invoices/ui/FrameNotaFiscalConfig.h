#pragma once

#include "forms/ui/ValidadorCurrencyEdit.h"
#include "shell/ui/BaseConfigFrame.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTextEdit;
class QVBoxLayout;
class TCurrencyEdit;

// The NFS-e city, its test environment and approximate-tax text, and the city's own page (made by
// the class name the engine gives for it, filling the panel under the combo).
class TFrameNFEConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNFEConfig(QWidget* owner = nullptr);

    void LerParametros() override;
    void GravarParametros() override;
    void Validar() override;

    // The hint under the approximate-tax text.
    static QString TextoDicaTags();
    // The chosen city's id (empty: none) and the frame of its page.
    QString CidadeEscolhida() const;
    TFrameBaseConfig* FrameCidade() const { return FFrameCidade; }
    // What the combo does when the user picks a city.
    void CidadeAlterada();

    QGroupBox* GrupoNFE = nullptr;
    QComboBox* ComboCidade = nullptr;
    QCheckBox* CheckAmbienteTeste = nullptr;
    QPushButton* ButtonCertificado = nullptr;
    QLineEdit* EditTextoValorAproxTributos = nullptr;
    QLabel* LabelDicaTags = nullptr;
    QWidget* PanelCidade = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* FLayoutCidade = nullptr;
    QPointer<TFrameBaseConfig> FFrameCidade;
};

// Every setting of the service invoices: taxes and retention bases, the texts of the items and of
// the RPS, the date the generator gives, series and batches, approximate-tax percentages and the
// gateway ("Habilitar e-Notas"), over the city settings.
class TFrameNotaFiscalConfig : public TFrameNFEConfig
{
    Q_OBJECT

public:
    static constexpr const char* SettingsID = "{A4D4226C-C3FC-48A4-B4FC-2BDE0F2DE192}";
    enum TDataGeracao { dgDataDoDia = 0, dgDataDaVenda, dgDataDeEmbarque };

    Q_INVOKABLE explicit TFrameNotaFiscalConfig(QWidget* owner = nullptr);

    void LerParametros() override;
    void GravarParametros() override;
    void Validar() override;

    static QString TextoDicaItens();
    // "Habilitar e-Notas" ticked or not: the city part or the gateway part.
    void ENotasAlterado();

    TCurrencyEdit *EditISS = nullptr, *EditPIS = nullptr, *EditCOFINS = nullptr, *EditIR = nullptr, *EditCSLL = nullptr;
    TCurrencyEdit *EditBasePisCofinsCsll = nullptr, *EditBaseIR = nullptr;
    TCurrencyEdit *EditPercMunicipal = nullptr, *EditPercEstadual = nullptr, *EditPercFederal = nullptr;
    QLineEdit* EditNaturezaOperacao = nullptr;
    QLineEdit* EditCFOP = nullptr;
    QLineEdit* EditDescricaoItem = nullptr;
    QLabel* LabelDicaItens = nullptr;
    QGroupBox* GrupoDataGeracao = nullptr;
    QRadioButton* RadioDataDoDia = nullptr;
    QRadioButton* RadioDataDaVenda = nullptr;
    QRadioButton* RadioDataDeEmbarque = nullptr;
    QGroupBox* GrupoSerieLote = nullptr;
    QLineEdit* EditSerie = nullptr;
    QSpinBox* EditUltimoLote = nullptr;
    QSpinBox* EditLimiteLote = nullptr;
    QLineEdit* EditTextoCabecalhoRPS = nullptr;
    QLineEdit* EditDescricaoCodigoServicoRPS = nullptr;
    QLineEdit* EditTextoRodapeRPS = nullptr;
    QGroupBox* GrupoRetencao = nullptr;
    QWidget* LinhaIRCSLL = nullptr;
    QCheckBox* CheckENotas = nullptr;
    QGroupBox* GrupoENotas = nullptr;
    QLabel* LabelConfigurarENotas = nullptr;
    QPlainTextEdit* MemoOutrasInformacoes = nullptr;
    QCheckBox* CheckValorTotalServico = nullptr;

    TValidadorCurrencyEdit* ValidadorPercentual() const { return FValidadorPercentual; }
    TValidadorCurrencyEdit* ValidadorPositivo() const { return FValidadorPositivo; }

protected:
    void DoSetFormConfiguracao(TFormBaseDialog* Value) override;

private:
    QList<TCurrencyEdit*> percentuais() const;
    QPointer<TValidadorCurrencyEdit> FValidadorPercentual;
    QPointer<TValidadorCurrencyEdit> FValidadorPositivo;
};

// "Fatura Cliente": the instructions printed on client invoices and on debit notes.
class TFrameConfigFaturamento : public TFrameBaseConfig
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameConfigFaturamento(QWidget* owner = nullptr);

    void LerParametros() override;
    void GravarParametros() override;

    QTextEdit* MemoInstrucoesFatura = nullptr;
    QTextEdit* MemoInstrucoesNotaDebito = nullptr;
};
