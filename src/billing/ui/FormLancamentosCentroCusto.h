#pragma once

#include "forms/ui/BaseConsultaGrid.h"

class TCheckComboBox;
class TComboEmpresaHelper;
class TDmLancamentosCentroDeCustoClient;
class TImageComboBox;
class TLookupComboBox;
class TPeriodoFrame;

// "Lançamentos por Centro de Custo": the entries of the checked companies by cost centre, each
// row with the centre's part of its value, grouped by centre; debits count negative in the sums.
class TFormLancamentosCentroCusto : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormLancamentosCentroCusto(QWidget* parent = nullptr);
    ~TFormLancamentosCentroCusto() override;

    TDmLancamentosCentroDeCustoClient* Lancamentos() const { return FLancamentos; }

    TPeriodoFrame* Periodo = nullptr;
    TImageComboBox* ComboDataDe = nullptr;
    TImageComboBox* ComboSituacao = nullptr;
    QWidget* LayoutItemSituacao = nullptr;
    TLookupComboBox* ComboCentroCusto = nullptr;
    TCheckComboBox* ComboEmpresa = nullptr;
    QWidget* LayoutItemEmpresa = nullptr;
    QAction* ActionEditar = nullptr;

    void AdicionarCondicoes() override;
    void ActionListUpdate() override;
    // The cost centre stays the only grouping.
    void AplicarVisao(int Indice) override;
    void AposPesquisar() override;
    void AbrirRegistro(QObject* Sender) override;
    void PreencherFiltroPadrao() override;
    void LimparFiltros() override;
    bool PossuiFiltro() override;
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;

private:
    TDmLancamentosCentroDeCustoClient* FLancamentos = nullptr;
    TComboEmpresaHelper* FEmpresas = nullptr;
};
