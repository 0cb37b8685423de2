#pragma once

#include "data/CustomDataModule.h"
#include "registers/ui/FrameLookupV2.h"

class TDataSource;
class TDmCentroCusto;
class TEditItemLookupComboBox;

// The one cost-centre drop-down every screen uses (lookup frames, grid columns): a fixed list of
// the shared cost centres by description, Delete clearing the value. Shared through the lookup
// registry, after TDmCentroCusto.
class TDmCentroCustoRepositorio : public TCustomDM, public ILookupRepositorio
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmCentroCustoRepositorio(QObject* owner = nullptr);

    // The cost-centre editor kind. (TCustomDM::DefaultLookupItem is the dataset lookup of
    // another kind, hence the name.)
    TEditItemLookupComboBox* DefaultEditItem() const { return cxEditRepositoryLookupComboBoxItemCentroCusto; }
    TDmCentroCusto* CentroCusto() const { return FDmCentroCusto; }
    // Lookup frames take this kind: the repository itself has no dataset of its own.
    TEditItemLookupComboBox* DefaultLookupRepositoryItem() override { return cxEditRepositoryLookupComboBoxItemCentroCusto; }

    TDataSource* dsCentroCusto = nullptr;
    TEditItemLookupComboBox* cxEditRepositoryLookupComboBoxItemCentroCusto = nullptr;

private:
    TDmCentroCusto* FDmCentroCusto = nullptr;
};
