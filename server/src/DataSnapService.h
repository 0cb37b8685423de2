#pragma once

#include "ClientSql.h"
#include "EventHub.h"
#include "PgPool.h"
#include "ProviderCatalogue.h"
#include "ServerSettings.h"

#include <QSet>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

using TClientSqlChecked = TClientSql::TChecked;

struct TApplyFields;

// Who is calling, from the claims of the session token.
struct TSession
{
    QString userId;
    QString schema;
    bool fullAccess = false;
};

// A raw answer: content as the body, status as the HTTP status, header lines as headers.
struct TCustomAnswer
{
    QByteArray header;
    QByteArray content;
    int status = 200;
};

// The data service: fetches through the provider catalogue, applies change logs, and the small
// calls beside them. Every method throws EServiceError or EPgError on failure.
struct TTableColumn
{
    bool numeric = false;
    bool filledByServer = false; // NOT NULL, a default or an identity: never null once stored
    QByteArray type;             // its type without modifier ("bpchar", "numeric"), as a cast names it
};

class TDataSnapService
{
public:
    TDataSnapService(TPgPool& pool, const TProviderCatalogue& catalogue, TEventHub& events, const TServerSettings& settings);

    // Content: little-endian 32-bit record count, then the data packet.
    TCustomAnswer getRecords(const TSession& s, const QString& provider, int count, int options,
                             const QString& commandText, const nlohmann::ordered_json& params, const QString& where);
    // The row of `row` (a data packet) fetched again by its key fields; content: a data packet.
    TCustomAnswer rowRequest(const TSession& s, const QString& provider, const QByteArray& row, int requestType,
                             const QString& where);
    // deltas: array of {"Provider","Data","OwnerData"} (bytes as Base64); answer: array of
    // {"Provider","Data","OwnerData","ErrorCount"} in the same order.
    nlohmann::ordered_json applyDeltas(const TSession& s, const nlohmann::ordered_json& deltas, int maxErrors);
    void executeSql(const QString& sql);
    QString get(const QString& uri) const;
    // "UnificadorDados" merges two records of a register (TRecordMerge); other URIs are refused.
    QString post(const TSession& s, const QString& uri, const QString& payload);
    QString serverDateTime() const;
    QString ultimaAtualizacaoTabela(const TSession& s, const QString& table);

    static QByteArray idempotencyKey(const QByteArray& ownerData);

private:
    // A read request's connection in its transaction, once the caller's right to the provider holds.
    TPgPool::Lease openRead(const TSession& s, const TProviderDef& p);
    TPgPool& m_pool;
    const TProviderCatalogue& m_catalogue;
    TEventHub& m_events;
    const TServerSettings& m_settings;
    std::mutex m_columnsMutex;
    QHash<QString, QSet<QString>> m_published; // provider (lower case) -> its result's field names
    // What the rows of a delta may touch, by schema, provider and the delta's fields (names, flags,
    // types): every save of a form sends the same fields, and runs no catalogue query after the
    // first.
    QHash<QByteArray, std::shared_ptr<const TApplyFields>> m_applyFields;

    const TProviderDef& provider(const QString& name) const;
    // Appends the data packet of the query to out, on a connection in a read transaction, and
    // commits it.
    void fetch(TPgConnection& conn, const TProviderDef& p, const QString& sql, const std::vector<TPgParam>& params,
               qint64* rows, QByteArray& out);
    // The columns of the caller's schema's table, as the catalogue has them now.
    QHash<QString, TTableColumn> tableColumns(TPgConnection& conn, const TSession& s, const QString& table);
    // The field names (upper case) of the provider's result: what it publishes, and all a client
    // may name. Described once (fresh: again), on a connection in a request transaction.
    QSet<QString> publishedFields(TPgConnection& conn, const TProviderDef& p, const std::vector<TPgParam>& params = {},
                                  const QHash<QString, int>& indexes = {}, bool fresh = false);
    // The client's conditions checked and resolved against the provider, their subqueries
    // checked against the caller's rights; the array parameters of their long IN lists are
    // appended to params.
    // The provider's row restriction for this caller, "$CALLER" bound to a parameter appended to
    // params; empty when the provider restricts nothing or the caller holds its permission.
    QString restrictedRows(TPgConnection& conn, const TSession& s, const TProviderDef& p, std::vector<TPgParam>& params,
                           QSet<int>* used = nullptr);
    TClientSqlChecked checkWhere(TPgConnection& conn, const TSession& s, const TProviderDef& p, const QString& where,
                                 const QHash<QString, int>& indexes, const QSet<QString>& published,
                                 std::vector<TPgParam>& params);
};
