#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "commissions/ReembolsoDataClient.h"
#include "forms/GridStyle.h"
#include "forms/ui/BaseConsultaGrid.h"

class QComboBox;
class TCheckComboBox;
class TComboEmpresaHelper;
class TPeriodoFrame;

// The person-side picker of finance items: "[ Todos ]", "Fornecedor" = "F", "Cliente" = "C".
struct TConfiguradorImageComboBoxFinanceiroItemClienteFornecedor
{
    static void Configurar(QComboBox* Combo);
};

// "Reembolsos": the refunds of sales by a period on one of their dates, their state (not
// invoiced, invoiced, settled), side and company. Refunds still open are bold, refunds to be paid
// red; a row opens its finance entry, or its sale while not invoiced.
class TFormReembolsoConsulta : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    enum TSituacao { srTodas, srNaoFaturado, srFaturado, srLiquidado };

    Q_INVOKABLE explicit TFormReembolsoConsulta(QWidget* parent = nullptr);

    TDmReembolsoClient* Reembolsos() const { return FDm; }

    TPeriodoFrame* Periodo = nullptr;
    QComboBox* ComboDataDe = nullptr;
    QComboBox* ComboSituacao = nullptr;
    QComboBox* ComboTipo = nullptr;
    TCheckComboBox* ComboEmpresa = nullptr;
    QWidget* LayoutItemEmpresa = nullptr;
    TComboEmpresaHelper* FComboEmpresaHelper = nullptr;

    void AdicionarCondicoes() override;
    void LimparFiltros() override;
    void PreencherFiltroPadrao() override;
    void AbrirRegistro(QObject* Sender) override;
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;
    // The style of a row of that value and settlement (null: none of its own).
    const TGridStyle* EstiloLinha(Currency Valor, bool Liquidado) const;

protected:
    void DoAfterShow() override;

private:
    TDmReembolsoClient* FDm = nullptr;
    TGridStyle FEstiloNegrito, FEstiloVermelho, FEstiloVermelhoNegrito;
};
