#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "data/CustomDataModule.h"
#include "forms/GridStyle.h"
#include "forms/ui/BaseConsultaCadastro.h"

class QAction;
class TCheckComboBox;
class TComboEmpresaHelper;
class TConfiguradorCheckComboSituacaoVenda;
class TConfiguradorLookupComboBoxVendedor;
class TDisplayEmptyLookupComboBox;
class TDmBaseVendaClient;
class TGridColumn;
class TPeriodoFrame;

// "Vendas": the sales found by text, sale-date period, situation, product, supplier or
// representative, salesperson and company, at most 30000 at a time. Users who may not see other
// salespeople's sales find the salesperson fixed to themselves. Open sales are bold, deleted ones
// grey, those with a printed receipt underlined. The sales lists of the reports derive from it.
class TFormBaseVendaCon : public TFormBaseConsultaCadastro
{
    Q_OBJECT

public:
    static constexpr int LimiteVendas = 30000;

    Q_INVOKABLE explicit TFormBaseVendaCon(QWidget* parent = nullptr);
    ~TFormBaseVendaCon() override;

    TDmBaseVendaClient* Venda() const;
    // The chosen salesperson's VENDEDOR_ID; empty without a choice or when it is not listed.
    QString VendedorEscolhido() const;

    TPeriodoFrame* Periodo = nullptr;
    TCheckComboBox* ComboSituacao = nullptr;
    TDisplayEmptyLookupComboBox* ComboProduto = nullptr;
    TDisplayEmptyLookupComboBox* ComboFornecedorRepresentante = nullptr;
    TDisplayEmptyLookupComboBox* ComboVendedores = nullptr;
    TCheckComboBox* ComboEmpresa = nullptr;
    QWidget* LayoutItemEmpresa = nullptr;
    QAction* ActionEmitirNF = nullptr;
    TGridColumn* GridViewSituacao = nullptr;
    TGridColumn* GridViewTOTAL_PRODUTOS = nullptr;
    TGridColumn* GridViewRECIBO_IMPRESSO = nullptr;

    TConfiguradorLookupComboBoxVendedor* FConfigurardorLookupComboBoxVendedor = nullptr;
    TComboEmpresaHelper* FComboEmpresaHelper = nullptr;
    TConfiguradorCheckComboSituacaoVenda* FComboSituacaoVenda = nullptr;

    void SetDataSet(TQueryDataSet* Value) override;
    void AdicionarCondicoes() override;
    void PreencherFiltroPadrao() override;
    // No period: "*" lists every sale.
    bool LimitarRegistros() override;
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;
    // Bold open, grey deleted, underlined printed: the style of a row's situation and receipt mark.
    const TGridStyle* EstiloVenda(const QString& Situacao, bool ReciboImpresso) const;

protected:
    void DoAfterShow() override;

private:
    bool consultaOutrosVendedores();
    QString usuarioAtual() const;

    TGridStyle FEstilos[3][2]; // [open, closed, deleted][printed]
};
