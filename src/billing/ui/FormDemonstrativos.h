#pragma once

#include "shell/ui/BaseConsultaPivot.h"

class QCheckBox;
class TCheckComboBox;
class TComboEmpresaHelper;
class TDmDemonstrativoResultado;
class TDmDemostrativoPorCategorias;
class TImageComboBox;
class TPeriodoFrame;
class TPivotGridField;

// "Demonstrativo por Categorias": the category lines of the checked companies summed by type,
// group and category per year and month of the chosen date.
class TFormDemonstrativoPorCategorias : public TFormBaseConsultaPivot
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormDemonstrativoPorCategorias(QWidget* parent = nullptr);
    ~TFormDemonstrativoPorCategorias() override;

    TDmDemostrativoPorCategorias* Demonstrativo() const { return FDemonstrativo; }

    TPeriodoFrame* Periodo = nullptr;
    TCheckComboBox* ComboEmpresa = nullptr;
    QWidget* LayoutItemEmpresa = nullptr;
    QCheckBox* CheckRateio = nullptr;
    TImageComboBox* ComboDataDe = nullptr;
    TImageComboBox* ComboSituacao = nullptr;
    QWidget* LayoutItemSituacao = nullptr;
    QCheckBox* CheckIncluirRepasse = nullptr;

    TPivotGridField *PivotGridFieldCategoria, *PivotGridFieldPessoa, *PivotGridFieldMes, *PivotGridFieldValor,
        *PivotGridFieldAno, *PivotGridFieldTipo, *PivotGridFieldEmpresa, *PivotGridFieldConta, *PivotGridFieldGrupo,
        *PivotGridFieldResumo, *PivotGridFieldFinanceiroID;

    void AdicionarCondicoes() override;
    void AposPesquisar() override;
    void PreencherFiltroPadrao() override;
    void RestaurarConfiguracaoPadrao() override;
    void TituloPadraoRelatorio(QString& Titulo) override;
    // The entry behind a data cell that sums exactly one row.
    void PivotGridDblClick();
    void ComboDataDePropertiesEditValueChanged();

protected:
    void DoAfterShow() override;

private:
    void configurarEmpresa();

    TDmDemostrativoPorCategorias* FDemonstrativo = nullptr;
    TComboEmpresaHelper* FEmpresas = nullptr;
};

// "Demonstrativo de Resultado": the sales' and the expenses' figures of an emission period by
// type, group and description.
class TFormDemonstrativoResultado : public TFormBaseConsultaPivot
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormDemonstrativoResultado(QWidget* parent = nullptr);
    ~TFormDemonstrativoResultado() override;

    TDmDemonstrativoResultado* Demonstrativo() const { return FDemonstrativo; }

    TPeriodoFrame* Periodo = nullptr;
    TCheckComboBox* ComboEmpresa = nullptr;
    QWidget* LayoutItemEmpresa = nullptr;
    QCheckBox* CheckRateio = nullptr;

    TPivotGridField *PivotGridFieldValor, *PivotGridFieldEmpresa, *PivotGridFieldTipo, *PivotGridFieldDescricao,
        *PivotGridFieldMes, *PivotGridFieldAno, *PivotGridFieldGrupo;

    void AdicionarCondicoes() override;
    void PreencherFiltroPadrao() override;
    void RestaurarConfiguracaoPadrao() override;

protected:
    void DoAfterShow() override;

private:
    void configurarEmpresa();

    TDmDemonstrativoResultado* FDemonstrativo = nullptr;
    TComboEmpresaHelper* FEmpresas = nullptr;
};
