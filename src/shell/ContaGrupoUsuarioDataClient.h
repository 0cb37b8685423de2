#pragma once

#include "data/CustomDataModule.h"

class IContasLookup;
class TField;

// The finance accounts an access group is restricted to (provider "dspContaPorGrupoUsuario");
// no row means no restriction. DESCRICAO is the account's description in this module's own clone
// of the accounts lookup (class "TDmConta", when the finance library registered it). An account
// already in the list is not added twice: the duplicate row is dropped without a message.
class TDmContaGrupoUsuarioDataClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmContaGrupoUsuarioDataClient(QObject* owner = nullptr);

    void DataSetPostError(TDataSet& DataSet, EDatabaseError& E, TDataAction& Action) override;

    // The module's clone of the accounts lookup; null while no accounts lookup is registered.
    IContasLookup* Contas() const { return FContas; }

    TQueryDataSet* cds = nullptr;
    TField *CONTA_ID, *GRUPO_USUARIO_ID, *DESCRICAO;

private:
    IContasLookup* FContas = nullptr;
};
