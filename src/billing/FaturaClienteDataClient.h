#pragma once

#include "billing/FaturaCategorias.h"
#include "data/CustomDataModule.h"

class TParamManager;

// The details of a client invoice and the category settings of client invoices.
class TDmFaturaClienteClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFaturaClienteClient(QObject* owner = nullptr);
    ~TDmFaturaClienteClient() override;

    // The category settings of client invoices.
    static TCategoriasConfig Configuracao();
    // Start-up: the client-invoice category settings (company, on the server, empty).
    static void Registrar(TParamManager& Params);
};
