#pragma once

#include "PgPool.h"

#include <QString>
#include <nlohmann/json.hpp>

// The web API's process "POST api/v1/invoices": a one-off invoice of the given open finance items,
// written in one transaction of the caller's schema. Kind, value and movement come from the items
// ("fatura_cliente" for client items, "fatura_fornecedor" for supplier ones), dates and
// description from the body, the category lines from the company's category settings; every
// item is linked to the invoice, and one invoiced for less than its open value leaves the rest
// as a new open item.
class TInvoiceProcess
{
public:
    TInvoiceProcess() = delete;

    // Why the process ended with "error": error is the raw identifier, message the user's text.
    struct TFailure
    {
        QString error;
        QString message;
    };
    [[noreturn]] static void fail(const char* error, const QString& message);

    // The body {"due_date": "yyyy-mm-dd", "items": [{"id", "value"}], "description"?, "issue_date"?}.
    // Answers the new invoice's key; throws TFailure for items unknown, invoiced already or not
    // of one person, currency and side, for a missing category setting or a missing right.
    static QString write(TPgPool& pool, const QString& schema, const QString& userId, bool fullAccess,
                         const nlohmann::ordered_json& body);

    // Value, final value, movement and item lines ("fatura", "fatura_reembolso") of a client or
    // supplier invoice from its items and its hand-added lines; FATURA_INVALIDA when these turn
    // it against its items' movement. Other entries are left alone.
    static void refresh(TPgConnection& conn, const QString& invoiceId);
    // TFailure "forbidden" without the entry-edit right.
    static void requireEditRight(TPgConnection& conn, const QString& schema, const QString& userId, bool fullAccess);
    // TFailure "not_found", "current_paid" for a settled invoice, "current_closed" for a closed
    // client invoice; locks the invoice.
    static void requireOpen(TPgConnection& conn, const QString& invoiceId);
};
