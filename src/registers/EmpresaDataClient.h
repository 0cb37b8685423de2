#pragma once

#include "data/CustomDataModule.h"

class TField;

// The company register (provider "dspEmpresa"): the detail of a person that is a company of the
// system, whose id it shares. Switching a company off reaches the server with the person's save.
class TDmEmpresaClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmEmpresaClient(QObject* owner = nullptr);

    void AbrirEmpresasAtivas();
    // Appends the company row when there is none; ATIVA = "1", posted.
    void AtivarEmpresa();
    // The company the user is logged in cannot be switched off.
    void DesativarEmpresa();

    TQueryDataSet* cds = nullptr;
    TField *EMPRESA_ID, *NOME, *CNPJ, *ATIVA, *EMPRESA_ID_COPIAR_CONFIGURACOES;
};
