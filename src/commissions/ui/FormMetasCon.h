#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "forms/ui/BaseConsultaGrid.h"
#include "sales/DmFuncaoPessoa.h"

class QAction;
class QComboBox;
class TGridBandedTableView;

// "Metas": the monthly goals of every person in every role, one year at a time. The year is a
// filter in memory: the goals are read once per search.
class TFormMetasCon : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    static constexpr const char* ConfigMetasID = "{943E5401-2830-4460-A325-447206224B7E}";

    Q_INVOKABLE explicit TFormMetasCon(QWidget* parent = nullptr);

    TDmFuncaoPessoa* Funcoes() const { return FDmFuncoes; }
    TGridBandedTableView* GridViewMetas() const;
    // The rows of that year only (no server call).
    void FiltrarAno(int Ano);
    int AnoSelecionado() const;
    // The year list again, keeping the chosen year when it is still there.
    void PreencherAnos();

    QComboBox* ComboAno = nullptr;
    QAction* ActionConfiguracoes = nullptr;

    void PreencherFiltroPadrao() override;
    void LimparFiltros() override;
    void AposPesquisar() override;

protected:
    void DoAfterShow() override;

private:
    void criarColunas();
    void anoAtual();

    TDmFuncaoPessoa* FDmFuncoes = nullptr;
    int FAno = 0;
};
