#pragma once

#include "suppliers/ui/FormBaseIntegracaoPaginadaVendaCon.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TParamManager;

// The query of the self-booking service: a day's travel requests, 50 a page, or one request by
// its number. The search kind confirmed last is kept per user.
class TFormLemontechIntegracaoVendaCon : public TFormBaseIntegracaoPaginadaVendaCon
{
    Q_OBJECT

public:
    static inline const QString ParametroPesquisaSelecionada = QStringLiteral("PesquisaSelecionadaLemontech");
    static constexpr int PesquisaDataVenda = 0;
    static constexpr int PesquisaNumeroSV = 1;

    Q_INVOKABLE explicit TFormLemontechIntegracaoVendaCon(QWidget* parent = nullptr);
    ~TFormLemontechIntegracaoVendaCon() override;

    void DoAfterShow() override;
    void AoConfirmar() override;
    void AtualizarModoPesquisa();

    // The settings the search kind is kept in (the program's unless given).
    void SetParamManager(TParamManager* Params) { FParams = Params; }

    QPushButton* ButtonConsultar() const { return FButtonConsultar; }
    QLineEdit* EditNumeroSV() const { return FEditNumeroSV; }
    QComboBox* ComboPesquisa() const { return FComboPesquisa; }
    bool LayoutItemDataVisivel() const;
    bool LayoutItemNumeroSVVisivel() const;

protected:
    void Consultar() override;
    void CampoFiltroEnter() override;
    void CampoFiltroExit() override;
    void FocarFiltro() override;
    void ValidarData() override;
    // The day alone runs nothing here: "Pesquisar" does.
    void EditDataPropertiesEditValueChanged() override {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TParamManager& params() const;

    QPushButton* FButtonConsultar = nullptr;
    QLineEdit* FEditNumeroSV = nullptr;
    QComboBox* FComboPesquisa = nullptr;
    QWidget *FLayoutItemData = nullptr, *FLayoutItemNumeroSV = nullptr;
    TParamManager* FParams = nullptr;
};
