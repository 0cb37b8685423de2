#pragma once

#include <QStringList>

class TQueryDataSet;

// What the access groups need of the finance accounts lookup (class "TDmConta", registered with
// the lookup registry by the finance library, served as clones): its lookup dataset (CONTA_ID,
// DESCRICAO; one row per account and company) and the filter to the accounts of some companies.
class IContasLookup
{
public:
    virtual ~IContasLookup() = default;

    static QString NomeClasse() { return QStringLiteral("TDmConta"); }

    virtual TQueryDataSet* cdsContaLookup() const = 0;
    // The accounts of any of the companies, each once.
    virtual void FiltrarContasEmpresas(const QStringList& Empresas) = 0;
};
