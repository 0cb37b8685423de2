#pragma once

#include "data/CustomDataModule.h"

#include <QStringList>

#include <functional>

class TField;

// The accounts the current user is restricted to (provider "dspContaPorUsuario": the accounts of
// the user's access groups); shared through the lookup registry.
class TDmContaPorUsuarioClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmContaPorUsuarioClient(QObject* owner = nullptr);

    void OpenLookups() override;
    bool RefreshPersonalizado(const QString& ProviderName) override;

    // True when the user has no full access and some account is listed for him.
    bool UsuarioPossuiRestricaoDeConta();
    // The listed accounts, each once.
    QStringList Contas();

    // Whether the current user has full access; by default the permissions service's answer.
    std::function<bool()> AcessoTotal;

    TQueryDataSet* cds = nullptr;
    TField *CONTA_ID, *USUARIO_ID;

private:
    void abrir();
};
