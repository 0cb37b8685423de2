#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "data/CustomDataModule.h"
#include "forms/ui/BaseConsultaCadastro.h"

class QComboBox;
class QLabel;
class TCheckComboBox;
class TComboEmpresaHelper;
class TConfiguradorCheckComboSituacaoTarefa;
class TDmTarefaClient;
class TGridColumn;
class TPeriodoFrame;

// "Tarefas": the task list of a main-window tab, filtered by kind (everyone's, mine, created by
// me), period, category, company and situation; rows coloured by due time and seen mark, and
// the tab's caption counting the tasks not yet seen. Tasks are deleted from the editor.
class TFormTarefaCon : public TFormBaseConsultaCadastro
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormTarefaCon(QWidget* parent = nullptr);
    ~TFormTarefaCon() override;

    enum TTipoTarefa { ttTodas = 0, ttMinhasTarefas = 1, ttCriadasPorMim = 2 };

    void SetDataSet(TQueryDataSet* Value) override;
    void ActionListUpdate() override;
    bool EditarRegistro() override;

    // "Tarefas (%d)" with the unseen tasks of the result, "Tarefas" without any.
    static QString Titulo(int NaoVisualizadas);
    // Counts the unseen rows and captions the tab (and the window) with them.
    void AtualizarContador();
    int NaoVisualizadas() const { return FNaoVisualizadas; }

    QComboBox* ComboTipoTarefa = nullptr;
    TPeriodoFrame* PeriodoFrameData = nullptr;
    QComboBox* ComboDataDe = nullptr;
    QComboBox* ComboCategoria = nullptr;
    TCheckComboBox* ComboEmpresa = nullptr;
    TCheckComboBox* ComboSituacao = nullptr;
    QWidget* LayoutItemEmpresa = nullptr;
    TGridColumn* GridViewColumnVencimento = nullptr;
    TGridColumn* GridViewColumnAberta = nullptr;
    TComboEmpresaHelper* FComboEmpresa = nullptr;
    TConfiguradorCheckComboSituacaoTarefa* FComboSituacaoTarefa = nullptr;

    void AdicionarCondicoes() override;
    void PreencherFiltroPadrao() override;
    void OrdenarPor() override;
    bool RegistroCancelado(const TGridRowInfo& ARecord) override;
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;

protected:
    void FormShow() override;
    void DoAfterShow() override;

private:
    TDmTarefaClient* tarefa() const;
    void carregarCategorias();

    int FNaoVisualizadas = 0;
};
