#pragma once

#include "forms/ui/BaseConsultaGrid.h"

class QCheckBox;
class TCheckComboBox;
class TComboEmpresaHelper;
class TDmLancamentosCategoria;
class TDmLancamentosRateio;
class TImageComboBox;
class TPeriodoFrame;

// "Lançamentos por Categoria": the category lines of the checked companies' entries by group and
// category, each with its value (pro-rated by the moved amount for the movement date, negative for
// expenses).
class TFormLancamentosCategoria : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormLancamentosCategoria(QWidget* parent = nullptr);
    ~TFormLancamentosCategoria() override;

    TDmLancamentosCategoria* Lancamentos() const { return FLancamentos; }

    TPeriodoFrame* Periodo = nullptr;
    TCheckComboBox* ComboTipo = nullptr;
    TCheckComboBox* ComboEmpresa = nullptr;
    QWidget* LayoutItemEmpresa = nullptr;
    TImageComboBox* ComboDataDe = nullptr;
    TImageComboBox* ComboSituacao = nullptr;
    QWidget* LayoutItemSituacao = nullptr;
    QCheckBox* CheckIncluirRepasse = nullptr;

    void AdicionarCondicoes() override;
    void AposPesquisar() override;
    void AbrirRegistro(QObject* Sender) override;
    void PreencherFiltroPadrao() override;
    bool PossuiFiltro() override;
    void TituloPadraoRelatorio(QString& Titulo) override;
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;

private:
    TDmLancamentosCategoria* FLancamentos = nullptr;
    TComboEmpresaHelper* FEmpresas = nullptr;
};

// "Lançamentos Por Rateio": the current company's entries by company apportionment, grouped by
// company, each with the apportioned share.
class TFormLancamentosRateio : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormLancamentosRateio(QWidget* parent = nullptr);
    ~TFormLancamentosRateio() override;

    TDmLancamentosRateio* Lancamentos() const { return FLancamentos; }

    TPeriodoFrame* Periodo = nullptr;
    TImageComboBox* ComboDataDe = nullptr;
    TImageComboBox* ComboSituacao = nullptr;

    void AdicionarCondicoes() override;
    void AposPesquisar() override;
    void AbrirRegistro(QObject* Sender) override;
    void PreencherFiltroPadrao() override;
    void LimparFiltros() override;
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;

private:
    TDmLancamentosRateio* FLancamentos = nullptr;
};
