#pragma once

#include "data/CustomDataModule.h"

class TField;

// The rights of an access group (provider "dspDireito"): one row per normalised permission or
// module id; held as the detail of the group.
class TDmDireitoClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmDireitoClient(QObject* owner = nullptr);

    // Positions on the right by its id; false when the group lacks it.
    bool Localizar(const QString& DireitoID);

    TQueryDataSet* cdsDireito = nullptr;
    TField *DIREITO_ID, *GRUPO_USUARIO_ID;
};
