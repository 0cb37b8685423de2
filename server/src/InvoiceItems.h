#pragma once

#include "PgPool.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// One request of the web API's invoice-item operations, after "api/v1/".
struct TInvoiceCall
{
    QString schema;
    QString userId;
    bool fullAccess = false;
    std::string method;
    QStringList segments;
    nlohmann::ordered_json body;
    // invoice_matching: the uploaded file named by the body's "file", when the storage holds it.
    std::optional<QByteArray> file;
};

// The changes the web API makes to the items of client and supplier invoices, each in one
// transaction of the caller's schema, every invoice touched brought up to date with its items
// (TInvoiceProcess::refresh). A settled invoice refuses with "current_paid", a closed client
// invoice with "current_closed". See docs/protocol.md, "Web API".
class TInvoiceItems
{
public:
    TInvoiceItems() = delete;

    // Whether the call is one of these operations, and whether it runs as a process.
    static bool handles(const std::string& method, const QStringList& segments);
    static bool asynchronous(const std::string& method, const QStringList& segments);

    // The answer (null: an empty body), or the end of the process; throws TInvoiceProcess::TFailure.
    static nlohmann::ordered_json run(TPgPool& pool, const TInvoiceCall& call);
};
