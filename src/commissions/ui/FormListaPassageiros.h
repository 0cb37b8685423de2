#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "commissions/ListaPassageirosDataClient.h"
#include "forms/GridStyle.h"
#include "forms/ui/BaseConsultaGrid.h"

class QAction;
class QCheckBox;
class QComboBox;
class TCheckComboBox;
class TComboEmpresaHelper;
class TConfiguradorCheckComboSituacaoVenda;
class TConfiguradorComboMarcador;
class TConfiguradorComboPesquisaPessoa;
class TConfiguradorLookupComboBoxVendedor;
class TDisplayEmptyLookupComboBox;
class TPeriodoFrame;

// "Lista de Passageiros": who travels (or came back, bought or cancelled) in a period, with the
// sale's parties and the product's values; at most 30 000 passengers a search. Users who may not
// see other salespeople's passengers find the salesperson and the intermediary fixed to
// themselves. Open sales are bold, cancelled passengers grey; a row opens its sale.
class TFormListaPassageiros : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    static constexpr int LimitePassageiros = 30000;

    Q_INVOKABLE explicit TFormListaPassageiros(QWidget* parent = nullptr);
    ~TFormListaPassageiros() override;

    TDmListaPassageiros* ListaPassageiros() const { return FListaPassageiros; }

    TPeriodoFrame* Periodo = nullptr;
    QComboBox* ComboDataDe = nullptr;
    TCheckComboBox* ComboSituacaoVenda = nullptr;
    QCheckBox* CheckBoxCancelados = nullptr;
    TCheckComboBox* ComboEmpresa = nullptr;
    TDisplayEmptyLookupComboBox* ComboVendedor = nullptr;
    TCheckComboBox* ComboMarcador = nullptr;
    TDisplayEmptyLookupComboBox *ComboProduto = nullptr, *ComboFornecedor = nullptr, *ComboRepresentante = nullptr,
                                *ComboCidade = nullptr, *ComboPassageiro = nullptr, *ComboPagante = nullptr,
                                *ComboIntermediario = nullptr, *ComboSolicitante = nullptr, *ComboPromotor = nullptr,
                                *ComboAprovador = nullptr;
    QWidget *LayoutItemEmpresa = nullptr, *LayoutItemIntermediario = nullptr, *LayoutItemSolicitante = nullptr,
            *LayoutItemPromotor = nullptr, *LayoutItemAprovador = nullptr;
    QAction *ActionEnviarEmail = nullptr, *ActionAbrirVenda = nullptr, *ActionAbrirPassageiro = nullptr,
            *ActionAbrirPagante = nullptr;
    TConfiguradorCheckComboSituacaoVenda* FSituacaoVenda = nullptr;
    TComboEmpresaHelper* FComboEmpresaHelper = nullptr;
    TConfiguradorComboMarcador* FMarcador = nullptr;
    TConfiguradorComboPesquisaPessoa* FIntermediario = nullptr;

    // The date column of the period: "Embarque", "Retorno", "Emissão" or "Cancelamento".
    TField* CampoData() const;
    // Height of the filter area at the window's width.
    static int AlturaFiltros(int Largura) { return Largura > 1060 ? 176 : 187; }

    void AdicionarCondicoes() override;
    void PreencherFiltroPadrao() override;
    bool PossuiFiltro() override;
    void AbrirRegistro(QObject* Sender) override;
    void ActionListUpdate() override;
    bool RegistroCancelado(const TGridRowInfo& ARecord) override;
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;
    void AplicarVisao(int Indice) override;
    bool RastrearColuna(TGridColumn* Column) override;
    void EnviarEmail();
    // Opens the sale, the passenger or the payer of the current row; after a change the list is
    // read again.
    void AbrirVenda();
    void AbrirPassageiro();
    void AbrirPagante();
    // Rows sized to the route texts while the route column shows.
    void AjustarAlturaLinhas();

protected:
    void DoAfterShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void configurarGrade();
    bool consultaOutrosVendedores();

    TDmListaPassageiros* FListaPassageiros = nullptr;
    TConfiguradorLookupComboBoxVendedor* FConfiguradorVendedor = nullptr;
    std::vector<std::pair<TDisplayEmptyLookupComboBox*, TConfiguradorComboPesquisaPessoa*>> FPessoas;
    TGridStyle FEstiloAberta;
    TGridStyle FEstiloCancelado;
    TGridStyle FEstiloTrechos;
};
