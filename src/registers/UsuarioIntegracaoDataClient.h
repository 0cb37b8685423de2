#pragma once

#include "data/CustomDataModule.h"

class TField;

// The logins a user holds in outside integrations: cdsUsuarioIntegracao, the detail of a user
// (its passwords are written, never read back), and cdsUsuarioIntegracaoLookup, the logged-in
// user's own logins with their passwords, for the integrations.
class TDmUsuarioIntegracao : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmUsuarioIntegracao(QObject* owner = nullptr);

    // Positions cdsUsuarioIntegracao on the integration's row.
    bool Localizar(const QString& IntegracaoID);
    void OpenLookups() override;

    TQueryDataSet* cdsUsuarioIntegracao = nullptr;
    TQueryDataSet* cdsUsuarioIntegracaoLookup = nullptr;
    TField *USUARIO_INTEGRACAO_ID, *INTEGRACAO_ID, *USUARIO_ID, *LOGIN, *SENHA, *INTEGRACAO_NOME;
    TField *LOOKUP_INTEGRACAO_ID, *LOOKUP_LOGIN, *LOOKUP_SENHA;
};
