#pragma once

#include <functional>

class TCustomDM;
class TQueryDataSet;

// The steps of a list's data import around the dialog that fills the dataset: the connection's
// RefreshAtivo off and the data module's import state on, the dataset opened empty, then, when
// the dialog ends with OK, AntesDeImportar and one ApplyUpdates (no error allowed) with every
// imported row. RefreshAtivo and the import state come back however the steps end.
class TImportadorDados
{
public:
    TImportadorDados(TQueryDataSet& dataSet, TCustomDM* dataModule = nullptr)
        : m_dataSet(dataSet), m_dataModule(dataModule) {}

    std::function<void()> AposPesquisar;
    std::function<void()> AntesDeImportar;
    // Around the apply (the hourglass of a screen).
    std::function<void(const std::function<void()>&)> AoGravar;

    // Preencher appends the rows (the dialog) and answers whether to save them. True when rows
    // were sent; an apply the server refuses raises.
    bool Executar(const std::function<bool(TQueryDataSet&)>& Preencher);

private:
    TQueryDataSet& m_dataSet;
    TCustomDM* m_dataModule;
};
