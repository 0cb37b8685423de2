#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QComboBox;
class QGroupBox;
class TField;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QFormLayout;
class TCurrencyEdit;
class TDataSource;
class TDmBaseVendaClient;
class TDmVendaRepositorio;
class TFrameSelecaoCliente;
class TLookupComboBox;

// The editor of one passenger of a sale's product line: the person, the line's origin currency
// and rate, the passenger's values in both currencies and the cost centre. The product forms by
// type choose which of its descendants opens; each lives for one add or edit.
class TFormBasePassageiroMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE TFormBasePassageiroMan(QWidget* AOwner, TDmBaseVendaClient* Venda);
    ~TFormBasePassageiroMan() override;

    void SetDataModule(TCustomDM* ADataModule) override;
    TDmBaseVendaClient* Venda() const { return FVenda; }
    double UltimoCambio() const { return FUltimoCambio; }
    bool AlteracaoCambioConfirmada() const { return FAlteracaoCambioConfirmada; }

    // The origin currency chosen in the editor: asked about once, then written to the line, or the
    // combo goes back to the line's currency.
    void MoedaOrigemEscolhida(const QString& Moeda);
    // A rate typed in the editor, under the same question.
    void CambioDigitado();

    // A two-column value row ("Caption" origin / sale) put after Depois (at the end when null).
    QWidget* AdicionarValores(const char* Nome, const QString& Caption, const QString& CampoOrigem, const QString& CampoVenda,
                              QWidget* Depois = nullptr, TCurrencyEdit** Origem = nullptr, TCurrencyEdit** Valor = nullptr);
    // A text row of the passenger box.
    QLineEdit* AdicionarTexto(const char* Nome, const QString& Caption, const QString& Campo);
    // The caption of a row made by AdicionarValores or AdicionarTexto.
    void SetCaptionLinha(QWidget* Linha, const QString& Caption);
    QString CaptionLinha(QWidget* Linha) const;

    TDataSource* dsProduto = nullptr;
    TFrameSelecaoCliente* FrameSelecaoPessoa = nullptr;
    QGroupBox* LayoutGroupCambioProduto = nullptr;
    QComboBox* ComboBoxMoedaOrigem = nullptr;
    TCurrencyEdit* EditCambio = nullptr;
    QGroupBox* LayoutGroupValores = nullptr;
    QLabel *LabelMoedaOrigem = nullptr, *LabelMoedaBase = nullptr;
    TCurrencyEdit *EditValorMoedaOrigem = nullptr, *EditValor = nullptr, *EditTaxaServicoMoedaOrigem = nullptr,
                  *EditTaxaServico = nullptr, *EditTaxa1MoedaOrigem = nullptr, *EditTaxa1 = nullptr,
                  *EditTaxaRAVMoedaOrigem = nullptr, *EditTaxaRAV = nullptr, *EditDescontoTaxaRAVMoedaOrigem = nullptr,
                  *EditDescontoTaxaRAV = nullptr;
    QWidget *LinhaValor = nullptr, *LayoutGroupTaxaServico = nullptr, *LinhaTaxas = nullptr, *LayoutGroupTaxaRAV = nullptr,
            *LayoutGroupDescontoTaxaRAV = nullptr, *LayoutSeparatorItem = nullptr, *LinhaTotal = nullptr;
    QLabel *LabelTotalMoedaOrigem = nullptr, *LabelTotal = nullptr;
    QGroupBox* LayoutGroupInformacoesAdicionais = nullptr;
    QWidget* LayoutItemCentroCusto = nullptr;
    QLineEdit* EditCentroCusto = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void Cancelar() override;

private:
    void prepararExibicao();
    void atualizarCabecalhos();
    void atualizarTotais();
    bool confirmarRecalculo();

    TDmBaseVendaClient* FVenda = nullptr;
    double FUltimoCambio = 0;
    TDmVendaRepositorio* FVendaRepositorio = nullptr;
    bool FAlteracaoCambioConfirmada = false;
    bool FPreparado = false;
    bool FRestaurandoMoeda = false;
    bool FRestaurandoCambio = false;
    bool FCambioInstalado = false;
    QVariant FUltimoCambioValor;
    std::function<void(TField&)> FValidarCambioAnterior;
    QFormLayout* FLayoutPassageiro = nullptr;
    QVBoxLayout* FLayoutValores = nullptr;
};
