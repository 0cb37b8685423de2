#pragma once

#include "data/CustomDataModule.h"

#include <QString>
#include <QStringList>

class TField;

// The accounts the current user's access groups list (provider "dspPermissaoAcessoPorContaLookup"),
// one row per account and company the grant holds for (no company: every company); served as
// clones.
class TDmPermissaoAcessoPorContaLookup : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmPermissaoAcessoPorContaLookup(QObject* owner = nullptr);

    // The accounts granted for the company or for every company, each quoted as an SQL text
    // literal and joined by ","; empty when there is none. The company filter stays on.
    QString ListaContasComPermissao(const QString& EmpresaID);
    // The same accounts as they are stored, each once.
    QStringList ContasComPermissao(const QString& EmpresaID);
    void OpenLookups() override;

    TQueryDataSet* cds = nullptr;
    TField *USUARIO_POR_GRUPO_ID, *USUARIO_ID, *GRUPO_USUARIO_ID, *EMPRESA_ID, *CONTA_ID;
};
