#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "commissions/VendasPorVendedorDataClient.h"
#include "forms/ui/BaseConsultaGrid.h"

#include <memory>

class QComboBox;
class QTabWidget;
class TCheckComboBox;
class TComboEmpresaHelper;
class TGraficoVendas;
class TPeriodoFrame;

// What the two sales summaries share: the totals' hints, the charts under tabs beside the grid
// and the charts drawn again after each search.
class TFormBaseVendasTotais : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    explicit TFormBaseVendasTotais(QWidget* parent = nullptr);
    ~TFormBaseVendasTotais() override;

    TPeriodoFrame* Periodo = nullptr;
    QTabWidget* PageControl = nullptr;
    std::vector<std::unique_ptr<TGraficoVendas>> Graficos;

    void AposPesquisar() override;
    // The period starts on today.
    void PreencherFiltroPadrao() override;

protected:
    // The grid's hints and the charts, once the dataset is bound.
    void ConfigurarTotais(std::vector<std::pair<QString, std::unique_ptr<TGraficoVendas>>> Abas);
};

// "Vendas Por Vendedor": the totals of a period by salesperson (and company), with a sale state,
// a product status and the companies; a pie and columns of the total sold.
class TFormVendasPorVendedor : public TFormBaseVendasTotais
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormVendasPorVendedor(QWidget* parent = nullptr);

    TDmVendasPorVendedor* VendasPorVendedor() const { return FDm; }

    TCheckComboBox* ComboEmpresa = nullptr;
    QWidget* LayoutItemEmpresa = nullptr;
    QComboBox* ComboSituacaoVenda = nullptr;
    QComboBox* ComboSituacaoProduto = nullptr;
    TComboEmpresaHelper* FComboEmpresaHelper = nullptr;

    void AdicionarCondicoes() override;
    void PreencherFiltroPadrao() override;
    void AposPesquisar() override;

protected:
    void DoAfterShow() override;

private:
    TDmVendasPorVendedor* FDm = nullptr;
};

// "Vendas Por Empresa": the totals of a period by company of the user, with their pie.
class TFormVendasPorEmpresa : public TFormBaseVendasTotais
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormVendasPorEmpresa(QWidget* parent = nullptr);

    TDmVendasPorEmpresa* VendasPorEmpresa() const { return FDm; }

    void AdicionarCondicoes() override;

private:
    TDmVendasPorEmpresa* FDm = nullptr;
};
