#pragma once

#include "data/CustomDataModule.h"
#include "forms/ui/BaseConsultaGrid.h"

#include <QHash>
#include <QVariant>
#include <functional>

class QAction;
class QToolButton;
class TCustomDM;

// Makes the data module of a two-grid screen, owned by the form.
using TClasseDataModule = std::function<TCustomDM*(QObject* Owner)>;
template <class T> TClasseDataModule ClasseDataModuleDe()
{
    return [](QObject* Owner) -> TCustomDM* { return TCustomDM::Criar<T>(Owner); };
}

// A search grid ("found") and beside it the rows the user collected ("chosen"): "+" adds the
// selected rows, "=" all rows, "-" removes the chosen rows selected. The chosen rows live only
// on the client, in a second instance of the same data module.
class TFormCustomDualGridConsulta : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    TFormCustomDualGridConsulta(TClasseDataModule ClasseDataModule, QWidget* parent = nullptr);
    ~TFormCustomDualGridConsulta() override;

    TCustomDM* DataModulePesquisa() const { return FDataModule; }
    TCustomDM* DMCopia() const { return FDMCopia; }
    TQueryDataSet* DataSetCopia() const { return FDataSetCopia; }
    TGrid* GridSelecionados = nullptr;
    TGridTableView* GridViewSelecionados = nullptr;
    QAction* ActionAdicionar = nullptr;
    QAction* ActionAdicionarTodos = nullptr;
    QAction* ActionRemover = nullptr;

    bool PermitirDuplicados() const { return FPermitirDuplicados; }
    void SetPermitirDuplicados(bool Value) { FPermitirDuplicados = Value; }

    // A captioned filter editor, for the helpers of the descendants' filters.
    static QWidget* ItemDeFiltro(const char* Nome, const QString& Legenda, QWidget* Editor)
    {
        return ItemFiltro(Nome, Legenda, Editor);
    }

    void AdicionarSelecionados();
    void AdicionarTodos();
    void RemoverSelecionados();

protected:
    void AplicarVisao(int Indice) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TCustomDM* FDataModule = nullptr;
    TCustomDM* FDMCopia = nullptr;
    TQueryDataSet* FDataSetCopia = nullptr;
    QHash<QString, QVariant> FAdicionar;
    bool FPermitirDuplicados = false;
};
