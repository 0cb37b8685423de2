#pragma once

#include "forms/ui/Frame.h"
#include "shell/ui/FrameResumoIntf.h"

class TGrid;
class TGridColumn;
class TGridTableView;
class TQueryDataSet;

// Base of the dashboard widgets of the main window's "Resumo geral": a read-only grid without
// header or lines over the widget's dataset, whose amount column shows negative amounts in red.
// Descendants name the amount's field (GridViewColumnValor) and hand over their dataset.
class TFrameBaseResumo : public TFrame, public IFrameResumo
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameBaseResumo(QWidget* parent = nullptr);
    ~TFrameBaseResumo() override;

    bool Ativo() const override { return FAtivo; }
    // Opens (true) or closes (false) the bound dataset.
    void SetAtivo(bool Value) override;
    // Binds the dataset and makes the grid's columns from its fields.
    void SetDataSet(TQueryDataSet* Value);
    TQueryDataSet* DataSet() const { return FDataSet; }

    TGrid* Grid() const { return FGrid; }
    TGridTableView* GridView() const { return FGridView; }
    TGridColumn* GridViewColumnValor() const { return FGridViewColumnValor; }
    // Whether the amount column shows the record's amount in red.
    bool ValorEmVermelho(int RecordIndex) const;

protected:
    // Opens the bound dataset when the widget is activated; widgets whose data client sets its
    // own conditions open through it.
    virtual void AbrirDataSet();

private:
    TGrid* FGrid = nullptr;
    TGridTableView* FGridView = nullptr;
    TGridColumn* FGridViewColumnValor = nullptr;
    TQueryDataSet* FDataSet = nullptr;
    bool FAtivo = false;
};
