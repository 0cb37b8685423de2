#pragma once

#include "data/CustomDataModule.h"

class TDmPlanoComissao;
class TEditItemImageComboBox;
class TEditItemLookupComboBox;

// The editor kinds the plan and role screens share: the plans picker (by name) over the shared
// plans module, and the commission type. Shared through the lookup registry.
class TDmPlanoComissaoRepositorio : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmPlanoComissaoRepositorio(QObject* owner = nullptr);

    TDmPlanoComissao* PlanoComissao() const { return FPlanoComissao; }

    TEditItemLookupComboBox* cxEditRepositoryLookupComboBoxItemPlanosComissao = nullptr;
    TEditItemImageComboBox* cxEditRepositoryImageComboBoxItemTipoComissao = nullptr;

private:
    TDmPlanoComissao* FPlanoComissao = nullptr;
};
