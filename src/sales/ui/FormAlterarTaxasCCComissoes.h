#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <memory>

class QFormLayout;
class QGroupBox;
class QLabel;
class TAnalytics;
class TCurrencyEdit;
class TDataSource;
class TDmBaseVendaClient;

// "Alterar taxas CC e comissões": the card fees, commission and over of one sold product, changed
// from an invoice item and saved with the sale at once. The dialog reads the sale into a sale
// module of its own.
class TFormAlterarTaxasCCComissoes : public TFormBaseDialog
{
    Q_OBJECT

public:
    static constexpr const char* EventoUso = "Alterar taxas CC e comissões";

    explicit TFormAlterarTaxasCCComissoes(QWidget* Owner = nullptr);
    ~TFormAlterarTaxasCCComissoes() override;

    // Reads the sale, shows the product line modally; true when it ended with OK.
    static bool Alterar(const QString& VendaID, const QString& VendaProdutoID, QWidget* Owner = nullptr);

    // The sale and its product line; raises when either is missing.
    void Carregar(const QString& VendaID, const QString& VendaProdutoID);
    // The current product line's document, value and DU and RAV fees in their labels.
    void ExibirLinha();
    // "Taxas" hidden for currency exchange; the DU fees only for air tickets.
    void ConfigurarTaxas(bool Cambio, bool PassagemAerea);

    TDmBaseVendaClient& Venda() const { return *FVenda; }
    QGroupBox* GrupoTaxas() const { return FGrupoTaxas; }
    QFormLayout* LayoutTaxas() const { return FLayoutTaxas; }
    QLabel* LabelTaxaDU() const { return FLabelTaxaDU; }
    TCurrencyEdit* EditTaxaCCDU() const { return FEditTaxaCCDU; }
    TCurrencyEdit* EditTaxaCCRAV() const { return FEditTaxaCCRAV; }
    TCurrencyEdit* EditValorComissao() const { return FEditValorComissao; }
    TCurrencyEdit* EditValorOver() const { return FEditValorOver; }

    // The tracker of the usage event (GetAnalytics when null); for tests.
    static void SetAnalytics(TAnalytics* Analytics);

protected:
    void DoAfterShow() override;
    void AoConfirmar() override;

private:
    TCurrencyEdit* novoEdit(const char* Nome, bool Vermelho);
    void mostrarLinha(QLabel* Legenda, QWidget* Valor, const QString& Campo);

    std::unique_ptr<TDmBaseVendaClient> FVenda;
    TDataSource* FDataSource = nullptr;
    QLabel *FLabelDocumento = nullptr, *FLabelValorProduto = nullptr, *FLabelTaxaDU = nullptr,
           *FLabelTaxaRAV = nullptr;
    TCurrencyEdit *FEditValorComissao = nullptr, *FEditPercentualComissao = nullptr, *FEditPercentualOver = nullptr,
                  *FEditValorOver = nullptr, *FEditTaxaCCDU = nullptr, *FEditTaxaCCRAV = nullptr;
    QGroupBox* FGrupoTaxas = nullptr;
    QFormLayout* FLayoutTaxas = nullptr;
};
