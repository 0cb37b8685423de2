#pragma once

#include "data/CustomDataModule.h"

class TDmNavio;
class TEditItemComboBox;

// The ship pickers of grids: every registered ship, sorted; the first lets the user type a new
// one, the second is a fixed list with "[ Todos ]" for filters. Shared through the lookup registry,
// after TDmNavio; it refills both after every open or refresh of the shared ships.
class TDmNavioRepositorio : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmNavioRepositorio(QObject* owner = nullptr);
    ~TDmNavioRepositorio() override;

    TDmNavio* Navio() const { return FDmNavio; }

    TEditItemComboBox* cxEditRepositoryComboBoxItemNavio = nullptr;
    TEditItemComboBox* cxEditRepositoryComboBoxItemNavioTodos = nullptr;

private:
    void preencher();

    TDmNavio* FDmNavio = nullptr;
};
