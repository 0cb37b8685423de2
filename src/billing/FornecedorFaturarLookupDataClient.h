#pragma once

#include "data/CustomDataModule.h"

#include <QStringList>

class TField;

// The suppliers and representatives with supplier items still to invoice, one row per company and
// person (provider "dspFornecedorFaturarLookup"), read for the companies in which the user may
// generate supplier invoices. Shared through the lookup registry and rebuilt after a company
// change; a picker copies the persons of the companies it is asked for into a list of its own.
class TDmFornecedorFaturarLookupDataClient : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDFaturaFornecedor = "{EE356A82-2C2E-4AE8-8374-E131F69177BF}";

    Q_INVOKABLE explicit TDmFornecedorFaturarLookupDataClient(QObject* owner = nullptr);
    ~TDmFornecedorFaturarLookupDataClient() override;

    void OpenLookups() override;
    void CompanyChanged(bool& Destroy) override;

    // Destino gets the fields PESSOA_ID and NOME on first use, then one row per distinct person of
    // those companies (none for no company). Destino's rows are not pending changes.
    void CopiarItensEmpresas(TQueryDataSet& Destino, const QStringList& EmpresasID);

    // The companies the conditions name; the permission's companies unless replaced (tests).
    std::function<QStringList()> EmpresasDisponiveis;

    TQueryDataSet* cds = nullptr;
    TField *EMPRESA_ID = nullptr, *PESSOA_ID = nullptr, *NOME = nullptr;
};
