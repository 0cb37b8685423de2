#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "commissions/VendasPorFormaPagamentoDataClient.h"
#include "forms/GridStyle.h"
#include "forms/ui/BaseConsultaGrid.h"

class QCheckBox;
class QComboBox;
class TCheckComboBox;
class TComboEmpresaHelper;
class TConfiguradorCheckComboSituacaoProduto;
class TConfiguradorCheckComboSituacaoVenda;
class TDisplayEmptyLookupComboBox;
class TPeriodoFrame;

// "Vendas Por Forma de Pagamento": the payment items of sales by a period on the sale, due,
// settlement or departure date, companies, sale state, product, tour package, product status,
// payment form and settlement, at most 30 000 at a time. Users who may not see other salespeople's
// sales find their own only. Open sales are bold; a row opens its sale.
class TFormVendasPorFormaPagamento : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    static constexpr int LimiteItens = 30000;

    Q_INVOKABLE explicit TFormVendasPorFormaPagamento(QWidget* parent = nullptr);

    TDmVendasPorFormaPagamento* VendasPorFormaPagamento() const { return FDm; }

    TPeriodoFrame* Periodo = nullptr;
    QComboBox* ComboData = nullptr;
    QCheckBox* CheckBoxSomenteLiquidados = nullptr;
    TDisplayEmptyLookupComboBox* ComboFormaPagamento = nullptr;
    TCheckComboBox* ComboSituacaoVenda = nullptr;
    TCheckComboBox* ComboEmpresa = nullptr;
    TDisplayEmptyLookupComboBox* ComboProduto = nullptr;
    QComboBox* ComboPacote = nullptr;
    TCheckComboBox* ComboSituacaoProduto = nullptr;
    QWidget *LayoutItemEmpresa = nullptr, *LayoutItemPacote = nullptr;
    TConfiguradorCheckComboSituacaoVenda* FSituacaoVenda = nullptr;
    TConfiguradorCheckComboSituacaoProduto* FSituacaoProduto = nullptr;
    TComboEmpresaHelper* FComboEmpresaHelper = nullptr;

    // The date column of the period; another choice is refused with "Opção de data inválida.".
    TField* CampoData() const;
    bool PacoteEscolhido() const;

    void AdicionarCondicoes() override;
    void PreencherFiltroPadrao() override;
    bool PossuiFiltro() override;
    void AbrirRegistro(QObject* Sender) override;
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;
    // A package puts the tour product in; the package shows only for no product or that one.
    void PacoteAlterado();
    void ProdutoAlterado();

protected:
    void DoAfterShow() override;

private:
    TDmVendasPorFormaPagamento* FDm = nullptr;
    TGridStyle FEstiloAberta;
};
