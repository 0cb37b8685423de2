#pragma once

#include "InvoiceItems.h"
#include "PgPool.h"

#include <nlohmann/json.hpp>

// The web API's imported sales over "venda_importada" of the caller's schema: the refresh
// process ("imported_sales/refresh", its end and its warnings), one sale ("GET
// imported_sales/<id>") and its link to the sale it became ("PATCH imported_sales/<id>"). See
// docs/protocol.md, "Web API".
class TImportedSales
{
public:
    TImportedSales() = delete;

    static bool handles(const std::string& method, const QStringList& segments);
    static bool asynchronous(const std::string& method, const QStringList& segments);

    // A refresh answers {"end": the process's end, "info": its process information}; the other
    // calls their answer. Throws TInvoiceProcess::TFailure ("not_found", "invalid").
    static nlohmann::ordered_json run(TPgPool& pool, const TInvoiceCall& call);
};
