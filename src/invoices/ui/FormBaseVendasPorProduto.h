#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "data/CustomDataModule.h"
#include "forms/GridStyle.h"
#include "forms/ui/BaseConsultaGrid.h"

class QComboBox;
class TCheckComboBox;
class TComboEmpresaHelper;
class TConfiguradorLookupComboBoxVendedor;
class TDisplayEmptyLookupComboBox;
class TDmVendasPorProduto;
class TPeriodoFrame;

// "Vendas Por Produto": the sold product lines of a period (by sale, departure, return or
// cancellation date), product, salesperson, company and supplier or representative, at most
// 30 000 at a time. Users who may not see other salespeople's sales find the salesperson fixed to
// themselves. Open sales are bold, cancelled lines and deleted sales grey; a row opens its sale.
// The invoice generation list derives from it with its own data module.
class TFormBaseVendasPorProduto : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    static constexpr int LimiteProdutos = 30000;

    explicit TFormBaseVendasPorProduto(QWidget* parent = nullptr);
    ~TFormBaseVendasPorProduto() override;

    TDmVendasPorProduto* VendasPorProduto() const { return FVendasPorProduto; }
    // The chosen salesperson's VENDEDOR_ID; empty without a choice or when it is not listed.
    QString VendedorEscolhido() const;
    // The date column of the period: "Emissão", "Embarque", "Retorno" or "Cancelamento".
    TField* CampoData() const;

    TPeriodoFrame* Periodo = nullptr;
    QComboBox* ComboDataDe = nullptr;
    TDisplayEmptyLookupComboBox* ComboProduto = nullptr;
    TDisplayEmptyLookupComboBox* ComboFornecedorRepresentante = nullptr;
    TDisplayEmptyLookupComboBox* ComboVendedores = nullptr;
    TCheckComboBox* ComboEmpresa = nullptr;
    QWidget* LayoutItemEmpresa = nullptr;
    QWidget* LinhaFiltros = nullptr;
    TComboEmpresaHelper* FComboEmpresaHelper = nullptr;

    void AdicionarCondicoes() override;
    void PreencherFiltroPadrao() override;
    void AbrirRegistro(QObject* Sender) override;
    // The period or one of the other filters.
    bool PossuiFiltro() override;
    bool RegistroCancelado(const TGridRowInfo& ARecord) override;
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;

protected:
    // The module of the rows; the generation list names its own subclass.
    virtual TDmVendasPorProduto* CriarDataModule();
    // Whether the search has a filter besides the period; the report adds its own.
    virtual bool PossuiFiltroAlemDoPeriodo() const;
    void DoAfterShow() override;
    void Inicializar();

private:
    void configurarGrade();
    bool consultaOutrosVendedores();
    QString usuarioAtual() const;

    TDmVendasPorProduto* FVendasPorProduto = nullptr;
    TConfiguradorLookupComboBoxVendedor* FConfiguradorVendedor = nullptr;
    TGridStyle FEstiloAberta;
};
