#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "data/CustomDataModule.h"
#include "forms/ui/BaseConsultaCadastro.h"

class QMenu;
class TConfiguradorGridCategoriaFinanceiro;
class TDmCategoriaFinanceiro;
class TGridColumn;

// "Categorias": the chart of finance categories, grouped by kind and then by group. "Novo" offers
// an expense or a revenue category (in the focused row's group when it is of that kind);
// deleting a selected group row deletes its categories; a merge offers categories of the same
// kind only.
class TFormCategoriaFinanceiroCon : public TFormBaseConsultaCadastro
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormCategoriaFinanceiroCon(QWidget* parent = nullptr);

    void SetDataSet(TQueryDataSet* Value) override;
    void AposPesquisar() override;
    void ActionListUpdate() override;
    void Excluir() override;
    bool EditarRegistro() override;
    // "Novo" without a choice of kind (the Insert key): an expense category.
    bool NovoRegistro() override;
    TFormSelecaoBase* CriarSelecao(const QMetaObject* LookupClass) override;

    // A new category of the kind ("D" or "R").
    bool NovaCategoria(const QString& Tipo);
    // Whether the focused row is a kind group, a group of categories or a category.
    bool FocadoEhTipo() const;

    TConfiguradorGridCategoriaFinanceiro* ConfiguradorGrid() const { return FConfiguradorGrid; }
    QAction* ActionNovaDespesa = nullptr;
    QAction* ActionNovaReceita = nullptr;
    QMenu* MenuNovo = nullptr;

protected:
    void AplicarVisao(int Indice) override;

private:
    TDmCategoriaFinanceiro* categorias() const;
    // The focused category row's field, empty on a group row.
    QString valorFocado(const QString& Campo) const;

    TConfiguradorGridCategoriaFinanceiro* FConfiguradorGrid = nullptr;
    TGridColumn* FColunaGrupo = nullptr;
    TGridColumn* FColunaTipo = nullptr;
};
