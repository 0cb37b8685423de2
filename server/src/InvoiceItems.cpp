/*
 * Works on the items of invoices: edits one, moves them between invoices, applies the term of a
 * billing rule and ticks items against a statement. run opens one transaction, checks the edit
 * right for everything but GET, and picks a helper by method and path. The four helpers that start
 * from item ids share one order: lock the item, let requireOpen check the invoice it is in, write,
 * then refresh the invoices touched. A failure throws and run rolls everything back, so a helper
 * may write before its last check.
 */
#include "InvoiceItems.h"

#include "InvoiceProcess.h"
#include "ServerDatabase.h"
#include "platform/Currency.h"

#include <QDate>
#include <set>

using json = nlohmann::ordered_json;

namespace invoice_items {

constexpr int TimeoutMs = 30000;

[[noreturn]] void fail(const char* error, const QString& message) { TInvoiceProcess::fail(error, message); }

QString text(const json& o, const char* name)
{
    const auto it = o.is_object() ? o.find(name) : o.end();
    return it != o.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

QString cell(const TPgResult& r, int row, int col)
{
    return PQgetisnull(r.get(), row, col) ? QString() : QString::fromUtf8(PQgetvalue(r.get(), row, col));
}

// Matches a path segment by segment; a nullptr in path accepts any text there. {"invoices",
// "items", nullptr} takes invoices/items/42 but not invoices/items, since the lengths must agree.
bool is(const std::string& method, const QStringList& s, const char* m, std::initializer_list<const char*> path)
{
    if (method != m || s.size() != qsizetype(path.size()))
        return false;
    qsizetype i = 0;
    for (const char* p : path) {
        if (p && s[i] != QLatin1String(p))
            return false;
        ++i;
    }
    return true;
}

// The ids of the body's "items", at least one.
QStringList itemIds(const json& body)
{
    const auto items = body.is_object() ? body.find("items") : body.end();
    if (items == body.end() || !items->is_array() || items->empty())
        fail("invalid", QStringLiteral("Informe ao menos um item."));
    QStringList ids;
    // One bad entry refuses the whole request. Repeated ids are kept, so a caller must cope with
    // meeting the same item twice.
    for (const json& i : *items) {
        const QString id = i.is_string() ? QString::fromStdString(i.get<std::string>()) : QString();
        if (id.isEmpty())
            fail("invalid", QStringLiteral("Item sem id."));
        ids << id;
    }
    return ids;
}

struct TItemRow
{
    QString invoice, person, company, currency, side, due;
};

// FOR UPDATE holds the row until the transaction ends, so the invoice read here stays the item's
// invoice while the caller checks and moves it. A NULL column comes back empty; an empty invoice
// means that the item belongs to none.
TItemRow lockItem(TPgConnection& conn, const QString& id)
{
    const TPgResult r = conn.exec("SELECT financeiro_id, pessoa_id, empresa_id, moeda, cliente_fornecedor, vencimento "
                                  "FROM financeiro_item WHERE financeiro_item_id = $1 FOR UPDATE",
                                  {pgText(id)});
    if (PQntuples(r.get()) == 0)
        fail("item_not_found", QStringLiteral("Item %1 não encontrado.").arg(id));
    return {cell(r, 0, 0), cell(r, 0, 1), cell(r, 0, 2), cell(r, 0, 3), cell(r, 0, 4), cell(r, 0, 5)};
}

// An open invoice of the person, kind, company and currency falling due that day (not except),
// written when there is none; automatic ones only when asked.
QString openInvoice(TPgConnection& conn, const QString& kind, const QString& person, const QString& company,
                    const QString& currency, const QString& due, bool automatic, const QString& except = {})
{
    // IS DISTINCT FROM is needed for except: against a NULL $7 it is true for an existing id,
    // where <> would yield NULL and match nothing. With automatic false the $6 test lets every row
    // pass; with true it needs gerado_sistema. The oldest match wins, so repeated calls settle on
    // the same invoice.
    const auto found = conn.scalar(
        "SELECT financeiro_id FROM financeiro WHERE tipo = $1 AND pessoa_id = $2 AND empresa_id = $3 AND moeda = $4 "
        "AND vencimento = $5::date AND cancelado = '0' AND liquidacao IS NULL AND NOT fatura_fechada "
        "AND ($6::boolean IS FALSE OR gerado_sistema) AND financeiro_id IS DISTINCT FROM $7 "
        "ORDER BY cadastrado_em, financeiro_id LIMIT 1",
        {pgText(kind), pgText(person), pgText(company), pgText(currency), pgText(due),
         pgText(QString::fromLatin1(automatic ? "true" : "false")), except.isEmpty() ? TPgParam{} : pgText(except)});
    if (found)
        return QString::fromUtf8(*found);
    const QString description =
        kind == u"fatura_cliente" ? QStringLiteral("Fatura Cliente") : QStringLiteral("Fatura Fornecedor");
    // The new invoice is marked gerado_sistema whatever automatic says, so a later search with
    // automatic true can find it, even within this transaction. Its conta_id is copied from except
    // and is NULL without one.
    return QString::fromUtf8(
        conn.scalar("INSERT INTO financeiro (empresa_id, pessoa_id, moeda, descricao, vencimento, movimento, tipo, "
                    "gerado_sistema, conta_id) VALUES ($1, $2, $3, $4, $5::date, 'C', $6, true, "
                    "(SELECT conta_id FROM financeiro WHERE financeiro_id = $7)) RETURNING financeiro_id",
                    {pgText(company), pgText(person), pgText(currency), pgText(description), pgText(due),
                     pgText(kind), except.isEmpty() ? TPgParam{} : pgText(except)})
            .value_or(QByteArray()));
}

QString kindOfSide(const QString& side)
{
    return side == u"C" ? QStringLiteral("fatura_cliente") : QStringLiteral("fatura_fornecedor");
}

json updateItem(TPgConnection& conn, const QString& id, const json& body)
{
    const TItemRow item = lockItem(conn, id);
    // Comes before the first UPDATE. An item outside any invoice has nothing to check and may be
    // edited directly.
    if (!item.invoice.isEmpty())
        TInvoiceProcess::requireOpen(conn, item.invoice);
    bool changed = false;
    if (const auto v = body.find("value"); v != body.end()) {
        // The value may be a string or a JSON number; a number goes through its JSON text, so 12.5
        // reaches Currency::parse as "12.5".
        const QString t = v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString::fromStdString(v->dump());
        const auto amount = Currency::parse(t);
        if (!amount)
            fail("invalid", QStringLiteral("Valor inválido: %1").arg(t));
        conn.exec("UPDATE financeiro_item SET valor = $2::numeric WHERE financeiro_item_id = $1",
                  {pgText(id), pgText(amount->toString(4))});
        changed = true;
    }
    if (const auto c = body.find("cost_center"); c != body.end()) {
        // Cut to 50 characters. Empty text, like a value that is not a string, clears the field
        // through nullif.
        const QString t = text(body, "cost_center").left(50);
        conn.exec("UPDATE financeiro_item SET centro_custo = nullif($2, '') WHERE financeiro_item_id = $1",
                  {pgText(id), pgText(t)});
        changed = true;
    }
    if (const auto c = body.find("checked"); c != body.end()) {
        if (!c->is_boolean())
            fail("invalid", QStringLiteral("Conferência inválida."));
        conn.exec("UPDATE financeiro_item SET conferido = $2::boolean WHERE financeiro_item_id = $1",
                  {pgText(id), pgText(QString::fromLatin1(c->get<bool>() ? "true" : "false"))});
        changed = true;
    }
    // changed records that a known field was present, not that its value differs from the stored
    // one.
    if (!changed)
        fail("invalid", QStringLiteral("Informe o valor, o centro de custo ou a conferência do item."));
    if (!item.invoice.isEmpty())
        TInvoiceProcess::refresh(conn, item.invoice);
    return {{"id", id.toStdString()}};
}

// Links the items to the invoice; every invoice they leave, and the one they join, follow.
void moveItems(TPgConnection& conn, const QStringList& ids, const QString& target, std::set<QString>& touched)
{
    for (const QString& id : ids)
        conn.exec("UPDATE financeiro_item SET financeiro_id = $2 WHERE financeiro_item_id = $1",
                  {pgText(id), pgText(target)});
    // touched arrives with the invoices being left; as a set it gives one refresh for each, made
    // when all items are in place. Three items going from A to B cost one refresh of A and one of
    // B.
    touched.insert(target);
    for (const QString& invoice : touched)
        TInvoiceProcess::refresh(conn, invoice);
}

json transferItems(TPgConnection& conn, const QString& invoice, const json& body)
{
    const QStringList ids = itemIds(body);
    TInvoiceProcess::requireOpen(conn, invoice);
    const TPgResult inv = conn.exec("SELECT pessoa_id, moeda FROM financeiro WHERE financeiro_id = $1", {pgText(invoice)});
    std::set<QString> touched;
    // All items are locked and checked before the first is moved. One already in the target passes
    // without counting as leaving an invoice, and one without an invoice simply joins.
    for (const QString& id : ids) {
        const TItemRow item = lockItem(conn, id);
        if (item.person != cell(inv, 0, 0) || item.currency != cell(inv, 0, 1))
            fail("invalid", QStringLiteral("O item %1 não é da pessoa e da moeda da fatura.").arg(id));
        if (!item.invoice.isEmpty() && item.invoice != invoice) {
            TInvoiceProcess::requireOpen(conn, item.invoice);
            touched.insert(item.invoice);
        }
    }
    moveItems(conn, ids, invoice, touched);
    return json::object();
}

json directions(TPgConnection& conn, const QString& invoice)
{
    // a is the invoice asked for, f the series of the same person, kind, company and currency. The
    // window must run over the whole series before the outer WHERE picks one row, or lag and lead
    // would find nothing. With X, Y and Z due in that order, Y gets X and Z. The invoice itself
    // stays in the series even when cancelled, so it still has neighbours.
    const TPgResult r = conn.exec(
        "SELECT previous, next FROM (SELECT f.financeiro_id, lag(f.financeiro_id) OVER w AS previous, "
        "lead(f.financeiro_id) OVER w AS next FROM financeiro f JOIN financeiro a ON a.financeiro_id = $1 "
        "AND a.pessoa_id = f.pessoa_id AND a.tipo = f.tipo AND a.empresa_id = f.empresa_id AND a.moeda = f.moeda "
        "WHERE f.cancelado = '0' OR f.financeiro_id = $1 WINDOW w AS (ORDER BY f.vencimento, f.financeiro_id)) x "
        "WHERE financeiro_id = $1",
        {pgText(invoice)});
    if (PQntuples(r.get()) == 0)
        fail("not_found", QStringLiteral("Fatura %1 não encontrada.").arg(invoice));
    const QString previous = cell(r, 0, 0), next = cell(r, 0, 1);
    // The only invoice of its person answers nothing.
    if (previous.isEmpty() && next.isEmpty())
        return nullptr;
    // At either end of the series the missing neighbour is an empty string, not null.
    return {{"next", next.toStdString()}, {"previous", previous.toStdString()}};
}

json reprocessItems(TPgConnection& conn, const json& body)
{
    std::set<QString> touched;
    for (const QString& id : itemIds(body)) {
        const TItemRow item = lockItem(conn, id);
        if (!item.invoice.isEmpty())
            TInvoiceProcess::requireOpen(conn, item.invoice);
        // The item's own due date counts first, then that of its present invoice, then today. An
        // item due on the 10th inside an invoice due on the 20th therefore looks for an invoice
        // due on the 10th.
        QString due = item.due;
        if (due.isEmpty() && !item.invoice.isEmpty())
            due = QString::fromUtf8(conn.scalar("SELECT vencimento FROM financeiro WHERE financeiro_id = $1",
                                                {pgText(item.invoice)})
                                        .value_or(QByteArray()));
        if (due.isEmpty())
            due = QDate::currentDate().toString(Qt::ISODate);
        // No except is passed: the search may give back the invoice the item is already in, and
        // then nothing changes. An invoice written for one item can be found by the next with the
        // same key, so that they share it.
        const QString target =
            openInvoice(conn, kindOfSide(item.side), item.person, item.company, item.currency, due, true);
        if (target == item.invoice)
            continue;
        if (!item.invoice.isEmpty())
            touched.insert(item.invoice);
        conn.exec("UPDATE financeiro_item SET financeiro_id = $2 WHERE financeiro_item_id = $1",
                  {pgText(id), pgText(target)});
        touched.insert(target);
    }
    // Left until after the loop, since one invoice may lose some items and gain others in the same
    // request.
    for (const QString& invoice : touched)
        TInvoiceProcess::refresh(conn, invoice);
    return json::object();
}

// Stand-in for the server's rule engine: every open automatic invoice of the record's person
// (persons of its kind without a record of their own, for the all-persons record) falls due on its
// issue date plus the days of the record's first rule.
json reprocessRule(TPgConnection& conn, const json& body)
{
    const QString record = text(body, "rule_person_id");
    if (record.isEmpty())
        fail("invalid", QStringLiteral("Informe a regra de faturamento."));
    const auto prazo = conn.scalar("SELECT r.prazo FROM regra_faturamento r WHERE r.regra_faturamento_pessoa_id = $1 "
                                   "ORDER BY r.produto_id NULLS FIRST, r.regra_faturamento_id LIMIT 1",
                                   {pgText(record)});
    // Looked up separately to tell an unknown record, which is an error, from one without a term,
    // which updates nothing.
    if (!conn.scalar("SELECT 1 FROM regra_faturamento_pessoa WHERE regra_faturamento_pessoa_id = $1", {pgText(record)}))
        fail("not_found", QStringLiteral("Regra de faturamento não encontrada."));
    if (!prazo)
        return {{"updated", 0}};
    // Adding an integer to a date counts days: issued on the 1st with a prazo of 15, an invoice
    // falls due on the 16th. Without the emissao test the sum would be NULL and wipe the due date.
    // RETURNING lists the updated invoices for the refresh and the count, including those whose
    // date came out the same.
    const TPgResult r = conn.exec(
        "WITH rp AS (SELECT pessoa_id, pessoa_tipo FROM regra_faturamento_pessoa WHERE regra_faturamento_pessoa_id = $1) "
        "UPDATE financeiro f SET vencimento = f.emissao + $2::integer FROM rp "
        "WHERE f.tipo = CASE rp.pessoa_tipo WHEN 'C' THEN 'fatura_cliente' ELSE 'fatura_fornecedor' END "
        "AND f.gerado_sistema AND f.cancelado = '0' AND f.liquidacao IS NULL AND NOT f.fatura_fechada "
        "AND f.emissao IS NOT NULL AND (f.pessoa_id = rp.pessoa_id OR (rp.pessoa_id IS NULL AND NOT EXISTS "
        "(SELECT 1 FROM regra_faturamento_pessoa o WHERE o.pessoa_id = f.pessoa_id AND o.pessoa_tipo = rp.pessoa_tipo))) "
        "RETURNING f.financeiro_id",
        {pgText(record), pgText(*prazo)});
    for (int i = 0; i < PQntuples(r.get()); ++i)
        TInvoiceProcess::refresh(conn, cell(r, i, 0));
    return {{"updated", PQntuples(r.get())}};
}

json itemsMovement(TPgConnection& conn, const json& body)
{
    const QString dueText = text(body, "due_date");
    const QDate due = QDate::fromString(dueText, QStringLiteral("yyyy-MM-dd"));
    if (!due.isValid())
        fail("invalid", QStringLiteral("Informe o vencimento da fatura de destino."));
    const QStringList ids = itemIds(body);
    std::set<QString> touched;
    TItemRow first;
    for (const QString& id : ids) {
        const TItemRow item = lockItem(conn, id);
        if (item.invoice.isEmpty())
            fail("invalid", QStringLiteral("O item %1 não pertence a uma fatura.").arg(id));
        // insert tells whether the invoice is new to the set, so requireOpen runs once for each
        // invoice, however many items come from it.
        if (touched.insert(item.invoice).second)
            TInvoiceProcess::requireOpen(conn, item.invoice);
        if (first.invoice.isEmpty())
            first = item;
    }
    const QString kind = QString::fromUtf8(
        conn.scalar("SELECT tipo FROM financeiro WHERE financeiro_id = $1", {pgText(first.invoice)}).value_or(QByteArray()));
    // first.invoice is passed as except because it may itself fall due that day, and its item is
    // meant to leave it. It also lends its conta_id to an invoice written here. With automatic
    // false, an invoice without gerado_sistema will do as well.
    const QString target = openInvoice(conn, kind, first.person, first.company, first.currency,
                                       due.toString(Qt::ISODate), false, first.invoice);
    moveItems(conn, ids, target, touched);
    return {{"process_status", "finished"}, {"id", target.toStdString()}};
}

json invoiceMatching(TPgConnection& conn, const QString& invoice, const std::optional<QByteArray>& file,
                     const QString& fileName)
{
    if (!conn.scalar("SELECT 1 FROM financeiro WHERE financeiro_id = $1", {pgText(invoice)}))
        fail("not_found", QStringLiteral("Fatura %1 não encontrada.").arg(invoice));
    if (!file)
        fail("file_not_found", QStringLiteral("Arquivo %1 não encontrado.").arg(fileName));
    // The statement lists one document a line.
    json documents = json::array();
    // trimmed drops the carriage return of Windows line ends, and blank lines are skipped:
    // "A1\r\n\nB2\n" gives A1 and B2. Going through QString replaces invalid UTF-8, on which dump
    // would throw.
    for (const QByteArray& line : file->split('\n'))
        if (const QByteArray d = line.trimmed(); !d.isEmpty())
            documents.push_back(QString::fromUtf8(d).toStdString());
    // The documents go as one JSON array, so the statement is the same for any number of lines.
    // Items whose document is not listed keep their conferido, and an empty file ticks none.
    conn.exec("UPDATE financeiro_item fi SET conferido = true FROM vendas_produtos vp "
              "WHERE fi.financeiro_id = $1 AND vp.vendas_produtos_id = fi.vendas_produtos_id "
              "AND vp.documento IN (SELECT jsonb_array_elements_text($2::jsonb))",
              {pgText(invoice), pgText(QByteArray::fromStdString(documents.dump()))});
    return {{"process_status", "finished"},
            {"report_path", QString(QStringLiteral("/reports/invoice_matching/") + invoice).toStdString()}};
}

} // namespace invoice_items

// Takes in the asynchronous calls too, so a path added there is accepted here. run still needs a
// branch for it, because its last branch treats whatever is left as invoice_matching.
bool TInvoiceItems::handles(const std::string& method, const QStringList& s)
{
    return invoice_items::is(method, s, "PATCH", {"invoices", "items", nullptr}) ||
           invoice_items::is(method, s, "POST", {"invoices", nullptr, "items_transfering"}) ||
           invoice_items::is(method, s, "GET", {"invoices", nullptr, "available_directions"}) ||
           invoice_items::is(method, s, "POST", {"invoices", "reprocess_items"}) ||
           invoice_items::is(method, s, "POST", {"invoices", "reprocess"}) || asynchronous(method, s);
}

bool TInvoiceItems::asynchronous(const std::string& method, const QStringList& s)
{
    // An invoice id may hold "/": the rest of the path is the id.
    return invoice_items::is(method, s, "POST", {"invoices", "items_movement"}) ||
           (method == "PATCH" && s.size() >= 2 && s[0] == u"invoice_matching");
}

json TInvoiceItems::run(TPgPool& pool, const TInvoiceCall& call)
{
    const QStringList& s = call.segments;
    const bool reading = call.method == "GET";
    auto conn = pool.acquire();
    TServerDatabase::begin(*conn, call.schema, reading ? TServerDatabase::TAccess::Read : TServerDatabase::TAccess::Write,
                           invoice_items::TimeoutMs);
    try {
        // Checked before a helper runs, so a refused user has changed nothing.
        if (!reading)
            TInvoiceProcess::requireEditRight(*conn, call.schema, call.userId, call.fullAccess);
        // The patterns do not overlap, so their order is free: invoices/reprocess has two
        // segments, a transfer three. For invoice_matching the segments after the first are joined
        // again, and 12/7 arrives as one id.
        json answer;
        if (invoice_items::is(call.method, s, "PATCH", {"invoices", "items", nullptr}))
            answer = invoice_items::updateItem(*conn, s[2], call.body);
        else if (invoice_items::is(call.method, s, "POST", {"invoices", nullptr, "items_transfering"}))
            answer = invoice_items::transferItems(*conn, s[1], call.body);
        else if (invoice_items::is(call.method, s, "GET", {"invoices", nullptr, "available_directions"}))
            answer = invoice_items::directions(*conn, s[1]);
        else if (invoice_items::is(call.method, s, "POST", {"invoices", "reprocess_items"}))
            answer = invoice_items::reprocessItems(*conn, call.body);
        else if (invoice_items::is(call.method, s, "POST", {"invoices", "reprocess"}))
            answer = invoice_items::reprocessRule(*conn, call.body);
        else if (invoice_items::is(call.method, s, "POST", {"invoices", "items_movement"}))
            answer = invoice_items::itemsMovement(*conn, call.body);
        else
            answer = invoice_items::invoiceMatching(*conn, s.mid(1).join(u'/'), call.file, invoice_items::text(call.body, "file"));
        conn->exec("COMMIT");
        return answer;
    } catch (...) {
        TServerDatabase::rollback(*conn);
        throw;
    }
}
