#pragma once

#include "forms/ui/Frame.h"

class QAction;
class QToolBar;
class TGrid;
class TGridTableView;
class TQueryDataSet;

// The Lei Kandir rules of the person being edited: their totals per base, new and edited in the
// rule form, deleted (the rows selected) at once. The rules are saved with the person.
class TPessoaProdutoImpostoFrame : public TFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TPessoaProdutoImpostoFrame(QWidget* parent = nullptr);

    void SetDataSet(TQueryDataSet* DataSet);
    TQueryDataSet* DataSet() const { return FDataSet; }

    TGridTableView* GridView() const { return FGridView; }
    QAction* ActionNovo() const { return FActionNovo; }
    QAction* ActionEditar() const { return FActionEditar; }
    QAction* ActionExcluir() const { return FActionExcluir; }

    void Novo();
    void Editar();
    // The selected rules, without asking.
    void Excluir();
    void AtualizarActions();

private:
    TQueryDataSet* FDataSet = nullptr;
    QToolBar* FBarra = nullptr;
    TGrid* FGrid = nullptr;
    TGridTableView* FGridView = nullptr;
    QAction *FActionNovo = nullptr, *FActionEditar = nullptr, *FActionExcluir = nullptr;
};
