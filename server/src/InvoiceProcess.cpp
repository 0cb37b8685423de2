/*
 * Turns finance items into one invoice and keeps an invoice's value, movement and category lines
 * in step with its items. The write path checks the body, locks and checks the items in a
 * transaction, inserts the invoice, links the items and splits off their rests, then recomputes
 * the new invoice and those the items came from. That recomputation reads stored rows, so it must
 * come after the links. Refusals are thrown as TFailure, and write rolls back before passing them
 * on.
 */
#include "InvoiceProcess.h"

#include "DataSnapService.h"
#include "ProviderRights.h"
#include "ServerDatabase.h"
#include "platform/Currency.h"
#include "platform/Exception.h"

#include <QDate>
#include <map>
#include <set>
#include <vector>

using json = nlohmann::ordered_json;

namespace {

constexpr int TimeoutMs = 30000;
// The entry-edit right of the finance module: what saving finance items asks of a caller.
const QString EditarLancamento = QStringLiteral("7de26e38-e704-4c8a-aff2-da475bcce086");


// Missing, null and non-string members read as empty, and so do those of a body that is no object,
// because find then gives end().
QString text(const json& o, const char* name)
{
    const auto it = o.find(name);
    return it != o.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

QDate date(const json& o, const char* name)
{
    return QDate::fromString(text(o, name), QStringLiteral("yyyy-MM-dd"));
}

// SQL NULL reads as an empty string here, so a null must be told apart with PQgetisnull, as write
// does for the item's invoice.
QString value(const TPgResult& r, int row, int col) { return QString::fromUtf8(PQgetvalue(r.get(), row, col)); }

// The value as the client sent it: a JSON number, or its text.
Currency amount(const json& v)
{
    const QString t = v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
    const auto c = Currency::parse(t);
    if (!c)
        TInvoiceProcess::fail("invalid", QStringLiteral("Valor inválido: %1").arg(t));
    return *c;
}

struct TItem
{
    QString id;
    Currency value;
};

} // namespace

QString TInvoiceProcess::write(TPgPool& pool, const QString& schema, const QString& userId, bool fullAccess,
                               const json& body)
{
    const QDate due = date(body, "due_date");
    const auto items = body.find("items");
    if (!body.is_object() || !due.isValid() || items == body.end() || !items->is_array() || items->empty())
        fail("invalid", QStringLiteral("Informe o vencimento e ao menos um item da fatura."));
    // Only an absent issue_date means today; one sent as null or in a wrong form is refused below.
    const QDate issue = body.contains("issue_date") ? date(body, "issue_date") : QDate::currentDate();
    if (!issue.isValid())
        fail("invalid", QStringLiteral("Data de emissão inválida."));

    auto conn = pool.acquire();
    TServerDatabase::begin(*conn, schema, TServerDatabase::TAccess::Write, TimeoutMs);
    try {
        requireEditRight(*conn, schema, userId, fullAccess);
        std::vector<TItem> list;
        std::set<QString> left;
        QString person, currency, side, company;
        std::set<QString> seen;
        // All items are locked and checked before the first write, because the invoice needs the
        // person, currency, side and company found here. The locks last until the transaction
        // ends.
        for (const json& i : *items) {
            const QString id = i.is_object() ? text(i, "id") : QString();
            if (id.isEmpty() || !i.contains("value"))
                fail("invalid", QStringLiteral("Item da fatura sem id ou valor."));
            // Linked once, its rest would be written once per mention.
            if (!seen.insert(id).second)
                fail("invalid", QStringLiteral("O item %1 aparece mais de uma vez na fatura.").arg(id));
            const TPgResult r = conn->exec("SELECT financeiro_id, pessoa_id, moeda, cliente_fornecedor, empresa_id, "
                                           "NULL, valor FROM financeiro_item WHERE financeiro_item_id = $1 "
                                           "FOR UPDATE",
                                           {pgText(id)});
            if (PQntuples(r.get()) == 0)
                fail("item_not_found", QStringLiteral("Item %1 não encontrado.").arg(id));
            // An item of an invoice of the billing rules may leave it for the new one; others are
            // someone's invoice already.
            if (!PQgetisnull(r.get(), 0, 0)) {
                const QString from = value(r, 0, 0);
                if (!conn->scalar("SELECT 1 FROM financeiro WHERE financeiro_id = $1 AND gerado_sistema",
                                  {pgText(from)}))
                    fail("item_invoiced", QStringLiteral("O item %1 já pertence a uma fatura.").arg(id));
                // Taking an item out changes the old invoice's value, so that invoice must be
                // neither settled nor closed. The call also keeps it locked until its refresh at
                // the end.
                requireOpen(*conn, from);
                left.insert(from);
            }
            if (list.empty()) {
                person = value(r, 0, 1);
                currency = value(r, 0, 2);
                side = value(r, 0, 3);
                company = value(r, 0, 4);
            } else if (value(r, 0, 1) != person || value(r, 0, 2) != currency || value(r, 0, 3) != side) {
                fail("invalid", QStringLiteral("Os itens de uma fatura devem ser da mesma pessoa, moeda e lado."));
            }
            list.push_back({id, amount(i["value"])});
        }
        const bool client = side == QStringLiteral("C");
        const QString kind = client ? QStringLiteral("fatura_cliente") : QStringLiteral("fatura_fornecedor");
        QString description = text(body, "description").left(60);
        if (description.trimmed().isEmpty())
            description = client ? QStringLiteral("Fatura Cliente") : QStringLiteral("Fatura Fornecedor");
        // Value, movement and category lines follow the items once they are linked.
        const auto invoice = conn->scalar(
            "INSERT INTO financeiro (empresa_id, pessoa_id, moeda, descricao, vencimento, emissao, movimento, tipo) "
            "VALUES ($1, $2, $3, $4, $5::date, $6::date, 'C', $7) RETURNING financeiro_id",
            {pgText(company), pgText(person), pgText(currency), pgText(description),
             pgText(due.toString(Qt::ISODate)), pgText(issue.toString(Qt::ISODate)), pgText(kind)});
        const QString invoiceId = QString::fromUtf8(invoice.value_or(QByteArray()));

        // An item of 100.00 invoiced at 60.00 keeps its key, gets the invoice and the value 60.00,
        // and the statement returns 40.00 as the rest.
        for (const TItem& i : list) {
            // The rest is what the row held just before this update (read by the same statement,
            // locked by the look-up above), less what the invoice takes.
            const auto rest = conn->scalar("WITH antes AS (SELECT valor FROM financeiro_item WHERE financeiro_item_id = $1) "
                                           "UPDATE financeiro_item SET financeiro_id = $2, valor = $3::numeric "
                                           "WHERE financeiro_item_id = $1 RETURNING (SELECT valor FROM antes) - $3::numeric",
                                           {pgText(i.id), pgText(invoiceId), pgText(i.value.toString(4))});
            const auto resto = Currency::parse(QString::fromUtf8(rest.value_or("0")));
            // An item invoiced in full needs no copy. Otherwise the copy is read from the row as
            // just updated, so it has to clear the invoice link again. Columns not named in
            // jsonb_build_object are copied as they are, so one that must differ between rows
            // needs its own entry there.
            if (!resto || *resto == Currency())
                continue;
            // The rest stays open as an item of its own, a copy of this one.
            conn->exec("INSERT INTO financeiro_item SELECT (jsonb_populate_record(NULL::financeiro_item, to_jsonb(fi) || "
                       "jsonb_build_object('financeiro_item_id', gen_random_uuid()::text, 'financeiro_id', NULL, "
                       "'cvc_extrato_id', NULL, 'valor', $2::numeric))).* FROM financeiro_item fi "
                       "WHERE fi.financeiro_item_id = $1",
                       {pgText(i.id), pgText(resto->toString(4))});
        }
        // The invoice was inserted with a provisional movement 'C' and no value; this sets both
        // from the items linked above.
        refresh(*conn, invoiceId);
        // An old invoice that lost its last item is kept, with an items total of zero.
        for (const QString& from : left)
            refresh(*conn, from);
        conn->exec("COMMIT");
        return invoiceId;
    } catch (...) {
        // Refusals and database errors both end here. The connection belongs to a pool and must
        // not go back with the transaction open.
        TServerDatabase::rollback(*conn);
        throw;
    }
}

// TSession takes the user before the schema, while the parameters come the other way round; both
// are QString, so a swap would compile unnoticed.
void TInvoiceProcess::requireEditRight(TPgConnection& conn, const QString& schema, const QString& userId, bool fullAccess)
{
    if (!TProviderRights::holds(conn, TSession{userId, schema, fullAccess}, EditarLancamento))
        fail("forbidden", QStringLiteral("Você não tem permissão para executar esta tarefa."));
}

// FOR UPDATE holds the row until the caller's transaction ends, so the invoice cannot be settled
// between this check and the change it allows. A null fatura_fechada reads as an empty string and
// counts as not closed. An invoice both settled and closed reports "current_paid".
void TInvoiceProcess::requireOpen(TPgConnection& conn, const QString& invoiceId)
{
    const TPgResult r = conn.exec("SELECT liquidacao IS NOT NULL, tipo = 'fatura_cliente' AND fatura_fechada "
                                  "FROM financeiro WHERE financeiro_id = $1 FOR UPDATE",
                                  {pgText(invoiceId)});
    if (PQntuples(r.get()) == 0)
        fail("not_found", QStringLiteral("Fatura %1 não encontrada.").arg(invoiceId));
    if (value(r, 0, 0) == u"t")
        fail("current_paid", QStringLiteral("A fatura já está liquidada."));
    if (value(r, 0, 1) == u"t")
        fail("current_closed", QStringLiteral("A fatura está fechada."));
}

// Works from the stored rows, so a repeated call gives the same result. It opens no transaction of
// its own: the caller must have one and roll it back on a throw, since the old category lines are
// already deleted when a missing setting is found. An unknown key returns silently.
void TInvoiceProcess::refresh(TPgConnection& conn, const QString& invoiceId)
{
    const TPgResult inv =
        conn.exec("SELECT empresa_id, tipo FROM financeiro WHERE financeiro_id = $1", {pgText(invoiceId)});
    if (PQntuples(inv.get()) == 0)
        return;
    const QString company = value(inv, 0, 0), kind = value(inv, 0, 1);
    // Card invoices and plain entries are not made of billed items.
    if (kind != u"fatura_cliente" && kind != u"fatura_fornecedor")
        return;
    const bool client = kind == u"fatura_cliente";

    // Totals by nature, as the client's invoice categories add them up.
    Currency credit, debit, refundCredit, refundDebit, leiKandir;
    const TPgResult items = conn.exec("SELECT coalesce(trim(tipo), ''), valor FROM financeiro_item WHERE financeiro_id = $1",
                                      {pgText(invoiceId)});
    for (int row = 0; row < PQntuples(items.get()); ++row) {
        const QString itemKind = value(items, row, 0);
        const Currency v = *Currency::parse(value(items, row, 1));
        if (itemKind == u"RMB")
            (v > Currency() ? refundCredit : refundDebit) += v.abs();
        else if (itemKind == u"LEI")
            leiKandir += v;
        else
            (v > Currency() ? credit : debit) += v.abs();
    }
    // Equals the plain signed sum of the items: 100 and -20 of ordinary kind, RMB 30 and -10, and
    // LEI 5 give (30 + 100 + 5) - (10 + 20) = 105. The split matters for the category lines only.
    const Currency itemsTotal = (refundCredit + credit + leiKandir) - (refundDebit + debit);
    // setting names the param row that holds the category's key. origin is stored in origem, by
    // which the DELETE and the sum of hand-added lines below recognise these lines; a new origin
    // must be added to both.
    struct TLine
    {
        const char* setting;
        Currency value;
        const char* origin;
    };
    const TLine lines[] = {
        {client ? "CategoriaReembolsoCliReceber" : "CategoriaReembolsoFornecedor", refundCredit, "fatura_reembolso"},
        {client ? "CategoriaReembolso" : "CategoriaReembolsoForPagar", refundDebit, "fatura_reembolso"},
        {client ? "CategoriaFinanceiroPadrao" : "CategoriaPadraoRbtoFornecedor", credit, "fatura"},
        {client ? "CategoriaPagamentoCliente" : "CategoriaPadraoPgtoFornecedor", debit, "fatura"},
        {"CategoriaPadraoLeiKandir", leiKandir, "fatura"},
    };

    // The lines the items give are written anew; those added by hand stay.
    conn.exec("DELETE FROM financeiro_categoria WHERE financeiro_id = $1 AND origem IN ('fatura', 'fatura_reembolso')",
              {pgText(invoiceId)});
    // One line per category: two natures in the same category add up.
    std::map<QString, std::pair<Currency, QString>> byCategory;
    std::vector<QString> order;
    for (const TLine& l : lines) {
        if (l.value <= Currency())
            continue;
        // NULLS LAST puts the company's own row before the general one. A company row with a blank
        // value is still the one taken, and ends in the failure below.
        const auto setting = conn.scalar("SELECT valor FROM param WHERE nome = $1 AND (empresa_id = $2 OR empresa_id IS NULL) "
                                         "AND usuario_id IS NULL ORDER BY empresa_id NULLS LAST LIMIT 1",
                                         {pgText(QString::fromLatin1(l.setting)), pgText(company)});
        const QString category = QString::fromUtf8(setting.value_or(QByteArray())).trimmed();
        if (category.isEmpty())
            fail("categories_not_set",
                 QStringLiteral("Categorias para faturamento ou reembolso não definidas.|Verifique nas configurações "
                                "do sistema se todas as categorias para a fatura %1 estão configuradas.")
                     .arg(client ? QStringLiteral("cliente") : QStringLiteral("fornecedor")));
        // try_emplace leaves an existing entry alone, so the first nature's origin wins. With
        // refundCredit 30 and credit 100 set to the same category, a single line of 130 results,
        // marked "fatura_reembolso".
        auto [it, novo] = byCategory.try_emplace(category, Currency(), QString::fromLatin1(l.origin));
        it->second.first += l.value;
        if (novo)
            order.push_back(category);
    }
    for (const QString& category : order) {
        const auto& [amountLine, origin] = byCategory[category];
        const TPgResult r = conn.exec(
            "INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor, origem) "
            "SELECT $1, c.categoria_financeiro_id, g.tipo, round($3::numeric, 2), $4 FROM categoria_financeiro c "
            "JOIN grupo_categoria_financeiro g ON g.grupo_categoria_financeiro_id = c.grupo_categoria_financeiro_id "
            "WHERE c.categoria_financeiro_id = $2",
            {pgText(invoiceId), pgText(category), pgText(amountLine.toString(4)), pgText(origin)});
        // A category key that matches nothing makes the INSERT add no row without a database
        // error, so the row count is what reveals it.
        if (QByteArray(PQcmdTuples(r.get())) != "1")
            fail("categories_not_set", QStringLiteral("Categoria %1 não encontrada.").arg(category));
    }

    // Lines added by hand count with their sign; an invoice they turn against its items' movement
    // is invalid and worth nothing until mended.
    const auto manual = conn.scalar("SELECT coalesce(sum(CASE WHEN tipo = 'R' THEN valor ELSE -valor END), 0) "
                                    "FROM financeiro_categoria WHERE financeiro_id = $1 "
                                    "AND origem NOT IN ('fatura', 'fatura_reembolso')",
                                    {pgText(invoiceId)});
    const Currency total = itemsTotal + *Currency::parse(QString::fromUtf8(manual.value_or("0")));
    // The items alone decide the movement, zero counting as "C", and the total is then turned to
    // be positive in that direction. Items of -100 with hand-added lines of +30 give "D" and the
    // value 70; with +130 the turned total is -30, so the invoice is marked invalid with the value
    // 0.
    const bool positive = itemsTotal >= Currency();
    const Currency inMovement = positive ? total : -total;
    const bool invalid = inMovement < Currency();
    const Currency amountInvoice = invalid ? Currency() : inMovement;
    conn.exec("UPDATE financeiro SET valor = $2::numeric, valor_final = $2::numeric, movimento = $3, "
              "fatura_invalida = $4 WHERE financeiro_id = $1",
              {pgText(invoiceId), pgText(amountInvoice.toString(4)), pgText(QString::fromLatin1(positive ? "C" : "D")),
               pgText(QString::fromLatin1(invalid ? "true" : "false"))});
}

void TInvoiceProcess::fail(const char* error, const QString& message)
{
    throw TFailure{QString::fromLatin1(error), message};
}
