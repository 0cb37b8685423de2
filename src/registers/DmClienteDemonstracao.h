#pragma once

#include "data/CustomDataModule.h"

class TField;

// The customers of the local server's demonstration data ("dspArvoreCliente", whose orders refer
// to them): a register with hard deletion whose duplicates may be merged. Registered in the
// lookup registry, so the merge offers its customers.
class TDmClienteDemonstracao : public TCustomDM
{
    Q_OBJECT

public:
    // The merge permission the provider's catalogue entry declares.
    static constexpr const char* PermissaoUnificar = "{5D0C3B9E-6F14-4A8B-9C27-3E1F0A2B4C6D}";

    Q_INVOKABLE explicit TDmClienteDemonstracao(QObject* owner = nullptr);

    void OpenLookups() override;
    void ConfigUnificacao(TDadosUnificacao& Dados) override;

    TQueryDataSet* cdsCliente = nullptr;
    TField *CLIENTE_ID = nullptr, *NOME = nullptr;
    // Held, hidden, with the value the server gives a new customer: an update compares every
    // column of the record, and a new record without it would match no row.
    TField* EXCLUIDO = nullptr;
};
