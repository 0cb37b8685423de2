#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <memory>

class QLabel;
class TClientDataSet;
class TField;
class TGrid;
class TGridTableView;

// "Confirmar produtos a serem importados": one row per product of an outside sale, only the
// "Importar" mark editable.
class TFormSelecaoProdutosImportacao : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormSelecaoProdutosImportacao(QWidget* parent = nullptr);
    ~TFormSelecaoProdutosImportacao() override;

    // "Selecione ao menos um produto para importar." when no row is marked.
    void ValidarEntradas() override;

    TClientDataSet* cdsDadosGrid() const { return FDados.get(); }
    TField *Importar = nullptr, *Produto = nullptr, *Passageiro = nullptr, *Situacao = nullptr, *Pagamento = nullptr,
           *Index = nullptr;
    TGridTableView* GridView() const { return FGridView; }
    // Columns and size for the rows filled.
    void ConfigurarGrid();

private:
    std::unique_ptr<TClientDataSet> FDados;
    QLabel* FLabelTitulo = nullptr;
    TGrid* FGrid = nullptr;
    TGridTableView* FGridView = nullptr;
};
