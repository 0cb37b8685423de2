#pragma once

#include "imports/ui/FormBaseIntegracaoPeriodoVendaCon.h"

#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TParamManager;

// The bookings of one day or of one locator, as the user chooses; the choice is remembered per
// user and importer.
class TFormBaseIntegracaoPeriodoLocalizadorCon : public TFormBaseIntegracaoPeriodoVendaCon
{
    Q_OBJECT

public:
    static inline const QString MensagemInformeCodigo = QStringLiteral("Informe o código da reserva");
    static inline const QString MensagemDataInvalida = QStringLiteral("Data inválida.");
    static inline const QString PrefixoParametro = QStringLiteral("PesqSel");

    Q_INVOKABLE explicit TFormBaseIntegracaoPeriodoLocalizadorCon(QWidget* parent = nullptr);
    ~TFormBaseIntegracaoPeriodoLocalizadorCon() override;

    // The captions of the date and locator modes; kept unless both are given.
    void ConfigurarDescricaoCamposConsulta(const QStringList& Descricoes);
    void DoAfterShow() override;
    void AoConfirmar() override;

    // The setting that remembers the mode of this importer.
    static QString NomeParametro(const QString& IntegracaoClassName);
    // The settings the mode is kept in (the program's unless given).
    void SetParamManager(TParamManager* Params) { FParams = Params; }

    QComboBox* ComboEm() const { return FComboEm; }
    QLineEdit* EditLocalizador() const { return FEditLocalizador; }
    QPushButton* BtnPesquisar() const { return FBtnPesquisar; }
    bool LayoutItemDataVisivel() const;
    bool LayoutItemLocalizadorVisivel() const;

    std::function<void(const QString& Localizador)> FOnConsultarLocalizador;
    QString FIntegracaoClassName;

protected:
    void Consultar() override;
    void FocarFiltro() override;
    void ValidarData() override;
    void CampoFiltroEnter() override;
    void CampoFiltroExit() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void modoAlterado(int Modo);
    TParamManager& params() const;

    QComboBox* FComboEm = nullptr;
    QLineEdit* FEditLocalizador = nullptr;
    QPushButton* FBtnPesquisar = nullptr;
    TParamManager* FParams = nullptr;
    QString FParametroPesquisaSelecionada;
};
