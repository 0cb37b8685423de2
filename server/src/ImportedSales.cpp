/*
 * Answers three calls about rows of venda_importada, each in one transaction on a pooled
 * connection. run picks refresh, sale or link by method and path, commits when the helper returns
 * and rolls back when it throws, so the helpers report errors through TInvoiceProcess::fail and
 * leave the transaction alone. Despite its name and its POST, refresh changes no row; link is the
 * one that writes.
 */
#include "ImportedSales.h"

#include "InvoiceProcess.h"
#include "ServerDatabase.h"

#include <QCryptographicHash>
#include <QDate>

using json = nlohmann::ordered_json;

namespace {

constexpr int ImportedSalesTimeoutMs = 30000;

QString importedText(const json& o, const char* name)
{
    const auto it = o.find(name);
    return it != o.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// NULL and empty text come out alike, so refresh can take an empty sale_id as not yet imported.
std::string importedCell(const TPgResult& r, int row, int col)
{
    return PQgetisnull(r.get(), row, col) ? std::string() : std::string(PQgetvalue(r.get(), row, col));
}

json refresh(TPgConnection& conn, const TInvoiceCall& call)
{
    const QString integration = importedText(call.body, "integration_id");
    if (PQntuples(conn.exec("SELECT 1 FROM integracao WHERE integracao_id = $1", {pgText(integration)}).get()) == 0)
        TInvoiceProcess::fail("not_found", QStringLiteral("Integração não encontrada."));
    // One filter at most: the date, the document or the uploaded file; none lists them all.
    QByteArray where = "integracao_id = $1";
    // Values travel as parameters, and where receives just fixed text. The first of date, document
    // and file present in the body decides: with both a date and a document given, the document is
    // ignored.
    std::vector<TPgParam> params{pgText(integration)};
    if (call.body.contains("date")) {
        const QString date = importedText(call.body, "date");
        // Checked here so that a bad date gives the "invalid" answer rather than a failed cast in
        // the query. A date that is not a string reads as empty and is refused too.
        if (!QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid())
            TInvoiceProcess::fail("invalid", QStringLiteral("Data inválida: %1").arg(date));
        where += " AND data = $2::date";
        params.push_back(pgText(date));
    } else if (call.body.contains("document")) {
        where += " AND documento = $2";
        params.push_back(pgText(importedText(call.body, "document")));
    } else if (call.body.contains("file")) {
        if (!call.file)
            TInvoiceProcess::fail("not_found", QStringLiteral("Arquivo não encontrado."));
        where += " AND arquivo_sha256 = $2";
        // The upload is recognised by its content, not its name: the column is compared with the
        // SHA-256 in lower-case hex, 64 characters.
        params.push_back(pgText(QCryptographicHash::hash(*call.file, QCryptographicHash::Sha256).toHex()));
    }
    // venda_importada_id comes last in the order so that rows of equal date and document keep
    // their order between calls.
    const TPgResult r = conn.exec("SELECT venda_importada_id, to_char(data, 'YYYY-MM-DD'), integracao_id, passageiro, "
                                  "documento, sale_id FROM venda_importada WHERE " + where +
                                      " ORDER BY data, documento, venda_importada_id",
                                  params);
    json sales = json::array();
    json warnings = json::array();
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        sales.push_back({{"id", importedCell(r, i, 0)}, {"date", importedCell(r, i, 1)}, {"integration_id", importedCell(r, i, 2)},
                         {"passenger", importedCell(r, i, 3)}, {"document", importedCell(r, i, 4)},
                         {"sale_id", importedCell(r, i, 5)}});
        // A linked sale stays in the list and adds a warning: three rows, one of them linked, give
        // three sales and one warning.
        if (!importedCell(r, i, 5).empty())
            warnings.push_back({{"kind", "already_imported"},
                                {"message", "A venda do documento " + importedCell(r, i, 4) + " já foi importada."}});
    }
    if (sales.empty())
        warnings.push_back({{"kind", "not_found"}, {"message", "Nenhuma venda encontrada."}});
    return {{"end", {{"process_status", "finished"}, {"imported_sales", sales}}},
            {"info", {{"process_status", "finished"}, {"warnings", warnings}}}};
}

json sale(TPgConnection& conn, const QString& id)
{
    const TPgResult r = conn.exec("SELECT venda_importada_id, payload::text FROM venda_importada WHERE venda_importada_id = $1",
                                  {pgText(id)});
    if (PQntuples(r.get()) == 0)
        TInvoiceProcess::fail("not_found", QStringLiteral("Venda importada %1 não encontrada.").arg(id));
    return {{"id", importedCell(r, 0, 0)}, {"data", json::parse(importedCell(r, 0, 1))}};
}

json link(TPgConnection& conn, const QString& id, const json& body)
{
    const auto sale = body.find("imported_sale");
    // sale_id must be present as a string, yet may be empty: nullif turns "" into NULL, which
    // removes the link.
    if (sale == body.end() || !sale->is_object() || !sale->contains("sale_id") || !(*sale)["sale_id"].is_string())
        TInvoiceProcess::fail("invalid", QStringLiteral("Informe imported_sale.sale_id."));
    const QString saleId = importedText(*sale, "sale_id");
    const TPgResult r = conn.exec("UPDATE venda_importada SET sale_id = nullif($2, '') WHERE venda_importada_id = $1 "
                                  "RETURNING venda_importada_id",
                                  {pgText(id), pgText(saleId)});
    // RETURNING gives one row for each row updated, so none means that the id is unknown.
    if (PQntuples(r.get()) == 0)
        TInvoiceProcess::fail("not_found", QStringLiteral("Venda importada %1 não encontrada.").arg(id));
    return {{"id", id.toStdString()}, {"sale_id", saleId.toStdString()}};
}

} // namespace

bool TImportedSales::handles(const std::string& method, const QStringList& s)
{
    if (s.size() != 2 || s[0] != QStringLiteral("imported_sales"))
        return false;
    return s[1] == QStringLiteral("refresh") ? method == "POST" : method == "GET" || method == "PATCH";
}

// Does not look at the first segment, so it expects a path that handles has accepted.
bool TImportedSales::asynchronous(const std::string& method, const QStringList& s)
{
    return method == "POST" && s.size() == 2 && s[1] == QStringLiteral("refresh");
}

json TImportedSales::run(TPgPool& pool, const TInvoiceCall& call)
{
    // The refresh is a POST but asks for read access, as it just runs SELECTs.
    const bool reading = call.method != "PATCH";
    auto conn = pool.acquire();
    TServerDatabase::begin(*conn, call.schema, reading ? TServerDatabase::TAccess::Read : TServerDatabase::TAccess::Write,
                           ImportedSalesTimeoutMs);
    try {
        json answer;
        if (asynchronous(call.method, call.segments))
            answer = refresh(*conn, call);
        else if (call.method == "GET")
            answer = sale(*conn, call.segments[1]);
        else
            answer = link(*conn, call.segments[1], call.body);
        // Stands inside the try, so a COMMIT that fails takes the rollback path too.
        conn->exec("COMMIT");
        return answer;
    } catch (...) {
        TServerDatabase::rollback(*conn);
        throw;
    }
}
