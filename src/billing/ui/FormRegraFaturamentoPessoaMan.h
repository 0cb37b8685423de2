#pragma once

#include "forms/ui/FormBaseEditDx.h"

#include <QHash>

class QAction;
class QPushButton;
class QToolBar;
class TConfiguradorComboPesquisaPessoa;
class TDisplayEmptyLookupComboBox;
class TDmRegraFaturamentoPessoa;
class TGrid;
class TGridColumn;
class TGridTableView;

// "Regra de Faturamento": the person of a person-rule record (or "[ Todos ]" of the kind) and its
// rules in a grid, each edited in the rule editor. Saving the rules may lead to the question of
// recomputing the due dates of the open invoices; "Recalcular vencimentos" asks it at any time.
class TFormRegraFaturamentoPessoaMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormRegraFaturamentoPessoaMan(QWidget* parent = nullptr);
    ~TFormRegraFaturamentoPessoaMan() override;

    void SetDataModule(TCustomDM* ADataModule) override;
    TDmRegraFaturamentoPessoa* Regras() const { return FRegras; }

    void ActionNovaRegraExecute();
    void ActionEditarRegraExecute();
    void ActionExcluirRegraExecute();
    void ActionRecalcularVencimetosExecute();
    void ActionListUpdate();
    void GridViewMOVIMENTOGetDisplayText(TGridColumn* Sender, int RecordIndex, QString& AText);
    // The question of the recomputation; true for "Recalcular".
    static bool PerguntarRecalcularVencimentos();
    static QString TextoPerguntaRecalcular();

    TDisplayEmptyLookupComboBox* ComboPessoa = nullptr;
    TConfiguradorComboPesquisaPessoa* ConfiguradorComboPessoa() const { return FConfiguradorComboPessoa; }
    TGrid* GridRegras = nullptr;
    TGridTableView* GridViewRegras = nullptr;
    QToolBar* BarraRegras = nullptr;
    QAction* ActionNovaRegra = nullptr;
    QAction* ActionEditarRegra = nullptr;
    QAction* ActionExcluirRegra = nullptr;
    QPushButton* ButtonRecalcular = nullptr;
    TGridColumn* ColunaPorCampo(const QString& Campo) const;

protected:
    void IniciarInclusao() override;
    void IniciarEdicao() override;
    void BeforePost() override;

private:
    void DoShow();
    void editarRegra(bool Nova);
    void pessoaSelecionada();
    void carregarProdutos();

    TDmRegraFaturamentoPessoa* FRegras = nullptr;
    TConfiguradorComboPesquisaPessoa* FConfiguradorComboPessoa = nullptr;
    QWidget* FLinhaPessoa = nullptr;
    QHash<QString, QString> FProdutos;
    bool FCarregando = false;
};
