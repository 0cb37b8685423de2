/*
 * Merges two records of one table: whatever refers to the first is pointed at the second, and the
 * first is deleted. run checks the request against the catalogue before it takes a connection,
 * then does the permission checks, the updates and the delete in a single transaction, so a
 * failure leaves nothing half moved. The referring columns come from the database's own foreign
 * keys, not from a list kept here. Other sessions are told once the commit has succeeded.
 */
#include "RecordMerge.h"

#include "DataSnapService.h"
#include "EventHub.h"
#include "PgPool.h"
#include "ProviderCatalogue.h"
#include "ProviderRights.h"
#include "ServerDatabase.h"
#include "ServerSettings.h"
#include "ServiceError.h"

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

[[noreturn]] void mergeRecusar(const QString& texto) { throw EServiceError(texto); }

// The member must be present and be a string; a key sent as the number 12 is refused, while "12"
// is accepted.
QString mergeMembro(const json& j, const char* nome)
{
    const auto it = j.find(nome);
    if (it == j.end() || !it->is_string())
        mergeRecusar(QStringLiteral("Pedido de unificação inválido: falta \"%1\".").arg(QString::fromLatin1(nome)));
    return QString::fromStdString(it->get<std::string>());
}

// The single-column foreign keys of the schema that reference the key column of the table.
struct TMergeReferencia
{
    QByteArray tabela;
    QByteArray coluna;
};

// Finds the columns to repoint: with pedidos.cliente_id referencing clientes.id, asking for
// clientes and id yields (pedidos, cliente_id). Names are compared exactly as PostgreSQL stores
// them. Keys of several columns and tables of other schemas are left out, and a table that refers
// to itself is included.
std::vector<TMergeReferencia> mergeReferencias(TPgConnection& conn, const QString& schema, const QString& tabela,
                                     const QString& coluna)
{
    // conkey and confkey are arrays counted from 1, and the element at the same position in each
    // forms a pair. The ORDER BY makes merges on one table update the referring tables in the same
    // order.
    static const QByteArray sql =
        "SELECT ct.relname, a.attname"
        "  FROM pg_catalog.pg_constraint c"
        "  JOIN pg_catalog.pg_class rt ON rt.oid = c.confrelid"
        "  JOIN pg_catalog.pg_namespace rn ON rn.oid = rt.relnamespace"
        "  JOIN pg_catalog.pg_class ct ON ct.oid = c.conrelid"
        "  JOIN pg_catalog.pg_namespace cn ON cn.oid = ct.relnamespace"
        "  JOIN pg_catalog.pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]"
        "  JOIN pg_catalog.pg_attribute ra ON ra.attrelid = c.confrelid AND ra.attnum = c.confkey[1]"
        " WHERE c.contype = 'f' AND cardinality(c.conkey) = 1"
        "   AND rn.nspname = $1 AND cn.nspname = $1 AND rt.relname = $2 AND ra.attname = $3"
        " ORDER BY ct.relname, a.attname";
    const TPgResult r = conn.exec(sql, {pgText(schema), pgText(tabela), pgText(coluna)});
    std::vector<TMergeReferencia> out;
    // PQgetvalue points into the result, which is freed on return; QByteArray takes a copy.
    for (int i = 0; i < PQntuples(r.get()); ++i)
        out.push_back({QByteArray(PQgetvalue(r.get(), i, 0)), QByteArray(PQgetvalue(r.get(), i, 1))});
    return out;
}

// tabela and coluna go into the SQL as they are, so the caller must have quoted them; just the
// value is bound. Casting the column to text serves keys of different types, but the match is then
// exact: for an integer key 7, "7" is found and "07" is not.
bool mergeExiste(TPgConnection& conn, const QByteArray& tabela, const QByteArray& coluna, const QString& valor)
{
    const auto found = conn.scalar("SELECT EXISTS (SELECT 1 FROM " + tabela + " WHERE " + coluna + "::text = $1)",
                                   {pgText(valor)});
    return found && *found == "t";
}

} // namespace

TRecordMerge::TRecordMerge(TPgPool& pool, const TProviderCatalogue& catalogue, TEventHub& events,
                           const TServerSettings& settings)
    : m_pool(pool), m_catalogue(catalogue), m_events(events), m_settings(settings)
{
}

void TRecordMerge::run(const TSession& s, const QString& payload)
{
    const QByteArray texto = payload.toUtf8();
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object and
    // so gets the same refusal as a list or a number.
    const json j = json::parse(texto.begin(), texto.end(), nullptr, false);
    if (!j.is_object())
        mergeRecusar(QStringLiteral("Pedido de unificação inválido."));
    const QString tabelaPedida = mergeMembro(j, "Tabela");
    const QString campoPedido = mergeMembro(j, "FieldName");
    const QString de = mergeMembro(j, "PKValueFrom");
    const QString para = mergeMembro(j, "PKValueTo");
    const QString providerName = mergeMembro(j, "Provider");
    // The descriptions have to be in the request, but their values are not used.
    mergeMembro(j, "DescricaoFrom");
    mergeMembro(j, "DescricaoTo");

    const TProviderDef* p = m_catalogue.find(providerName);
    if (!p)
        mergeRecusar(QStringLiteral("Provedor desconhecido: %1").arg(providerName));
    // A merge replaces one key value by another, so the provider needs a table and exactly one key
    // field, besides a merge permission.
    if (p->mergePermission.isEmpty() || p->table.isEmpty() || p->keyFields.size() != 1)
        mergeRecusar(QStringLiteral("O cadastro de %1 não permite unificação.").arg(p->name));
    // The table and the key are the catalogue's; the request only names them.
    const QString campoChave = p->keyFields.front();
    if (tabelaPedida.compare(p->table, Qt::CaseInsensitive) != 0 || campoPedido.compare(campoChave, Qt::CaseInsensitive) != 0)
        mergeRecusar(QStringLiteral("A unificação de %1 só vale para a tabela e a chave do seu cadastro.").arg(p->name));
    // Trimming serves this test alone; the values go on unchanged.
    if (de.trimmed().isEmpty() || para.trimmed().isEmpty())
        mergeRecusar(QStringLiteral("Informe os dois cadastros da unificação."));
    // With equal values the updates would change nothing and the delete would then hit the very
    // record meant to stay.
    if (de == para)
        mergeRecusar(QStringLiteral("Não é possível mover os dados para o cadastro que será excluído.|"
                               "Selecione registros distintos para unificar."));
    if (!TServerDatabase::validSchemaName(s.schema))
        mergeRecusar(QStringLiteral("Esquema inválido."));

    auto conn = m_pool.acquire();
    TServerDatabase::begin(*conn, s.schema, TServerDatabase::TAccess::Write, m_settings.statementTimeoutMs);
    try {
        // Comes before the first write, because defaults and triggers read these settings, and
        // after begin, because they last for this transaction.
        TProviderRights::setCaller(*conn, s);
        // A merge rewrites rows and removes one, so the apply and delete permissions are needed on
        // top of the merge permission.
        if (!TProviderRights::holds(*conn, s, p->mergePermission) || !TProviderRights::holds(*conn, s, p->applyPermission) ||
            !TProviderRights::holds(*conn, s, p->deletePermission))
            mergeRecusar(QStringLiteral("Você não tem permissão para executar esta tarefa."));
        // Lower case matters here: the foreign key search compares the name exactly.
        const QString tabela = p->table.toLower();
        const QString coluna = p->columnOf(campoChave);
        const QByteArray tabelaSql = conn->quoteIdent(s.schema.toUtf8()) + '.' + conn->quoteIdent(tabela.toUtf8());
        const QByteArray colunaSql = conn->quoteIdent(coluna.toUtf8());
        if (!mergeExiste(*conn, tabelaSql, colunaSql, de))
            mergeRecusar(QStringLiteral("O cadastro que seria excluído não existe mais."));
        // Without this, a table that nothing refers to would lose the source record although there
        // is no target.
        if (!mergeExiste(*conn, tabelaSql, colunaSql, para))
            mergeRecusar(QStringLiteral("O cadastro que receberia os registros não existe."));
        // With de "3" and para "8", each referring row holding 3 now holds 8. A column under two
        // constraints is listed twice, and its second update finds nothing left. If a unique
        // constraint rejects a moved row, the whole merge is rolled back.
        for (const TMergeReferencia& r : mergeReferencias(*conn, s.schema, tabela, coluna)) {
            const QByteArray alvo = conn->quoteIdent(s.schema.toUtf8()) + '.' + conn->quoteIdent(r.tabela);
            const QByteArray col = conn->quoteIdent(r.coluna);
            conn->exec("UPDATE " + alvo + " SET " + col + " = $1 WHERE " + col + "::text = $2", {pgText(para), pgText(de)});
        }
        // Has to follow the updates: with references still in place, the foreign keys would block
        // the delete or apply their own delete action to those rows.
        const TPgResult apagado = conn->exec("DELETE FROM " + tabelaSql + " WHERE " + colunaSql + "::text = $1", {pgText(de)});
        // PQcmdTuples returns the row count as text. Zero means the record went away after the
        // check above, and the refusal also undoes the updates already made.
        if (QByteArray(PQcmdTuples(apagado.get())).toInt() != 1)
            mergeRecusar(QStringLiteral("O cadastro que seria excluído não existe mais."));
        conn->exec("COMMIT");
    } catch (const EPgError& e) {
        TServerDatabase::rollback(*conn);
        // Database errors get a text about the merge in front; the handler below passes others on
        // as they are, after the same rollback.
        throw EServiceError(QStringLiteral("Não foi possível unificar os cadastros.|%1").arg(e.message()));
    } catch (...) {
        TServerDatabase::rollback(*conn);
        throw;
    }
    // Stands after the commit so that listeners who read again find the merged data, and a
    // rolled-back merge announces nothing.
    m_events.publish(s.schema, s.userId, p->name);
}
