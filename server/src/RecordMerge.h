#pragma once

#include <QString>

class TEventHub;
class TPgPool;
class TProviderCatalogue;
struct TServerSettings;
struct TSession;

// The merge of two records of a register ("UnificadorDados"): every reference to the record From
// moves to the record To, then From is deleted, in one transaction. The catalogue decides what
// may be merged: the provider must declare its merge permission, the caller must hold it (and
// the provider's apply and delete rights), and the table and key column are the provider's own;
// the request's names are only checked against them.
class TRecordMerge
{
public:
    TRecordMerge(TPgPool& pool, const TProviderCatalogue& catalogue, TEventHub& events, const TServerSettings& settings);

    // payload: {"Tabela","FieldName","PKValueFrom","DescricaoFrom","PKValueTo","DescricaoTo",
    // "Provider"}, all strings. Throws EServiceError (EValidationError) on any refusal or
    // failure, with nothing changed; the commit publishes the provider's change event.
    void run(const TSession& s, const QString& payload);

private:
    TPgPool& m_pool;
    const TProviderCatalogue& m_catalogue;
    TEventHub& m_events;
    const TServerSettings& m_settings;
};
