#include "DataSnapService.h"

#include "ChangeLog.h"
#include "ClientSql.h"
#include "ProviderRights.h"
#include "RecordMerge.h"
#include "ServerDatabase.h"
#include "ServiceError.h"
#include "platform/Currency.h"
#include "platform/DataPacket.h"

#include <QLocale>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <optional>
#include <thread>

using json = nlohmann::ordered_json;

namespace {

// PostgreSQL type OIDs the server meets.
enum : Oid {
    oidBool = 16, oidBytea = 17, oidName = 19, oidInt8 = 20, oidInt2 = 21, oidInt4 = 23, oidText = 25,
    oidJson = 114, oidFloat4 = 700, oidFloat8 = 701, oidMoney = 790, oidBpchar = 1042, oidVarchar = 1043,
    oidDate = 1082, oidTime = 1083, oidTimestamp = 1114, oidTimestamptz = 1184, oidNumeric = 1700,
    oidUuid = 2950, oidJsonb = 3802,
};

TPacketField fieldOf(const PGresult* r, int col, const TProviderDef& p)
{
    TPacketField f;
    f.name = QString::fromUtf8(PQfname(r, col)).toUpper();
    const int mod = PQfmod(r, col);
    switch (PQftype(r, col)) {
    case oidVarchar:
    case oidBpchar:
        if (mod > 4) {
            f.dataType = PQftype(r, col) == oidBpchar ? TFieldType::ftFixedChar : TFieldType::ftString;
            f.size = mod - 4;
        } else {
            f.dataType = TFieldType::ftWideMemo;
        }
        break;
    case oidName: f.dataType = TFieldType::ftString; f.size = 64; break;
    case oidInt2: f.dataType = TFieldType::ftSmallint; break;
    case oidInt4: f.dataType = TFieldType::ftInteger; break;
    case oidInt8: f.dataType = TFieldType::ftLargeint; break;
    case oidBool: f.dataType = TFieldType::ftBoolean; break;
    case oidFloat4:
    case oidFloat8: f.dataType = TFieldType::ftFloat; break;
    case oidMoney: f.dataType = TFieldType::ftCurrency; break;
    case oidNumeric:
        if (mod >= 4) {
            f.precision = ((mod - 4) >> 16) & 0xffff;
            f.scale = (mod - 4) & 0xffff;
        }
        // Up to four decimals fit Currency; a value beyond its range fails the fetch, never wraps.
        f.dataType = mod >= 4 && f.scale <= 4 ? TFieldType::ftBCD : TFieldType::ftFMTBcd;
        break;
    case oidDate: f.dataType = TFieldType::ftDate; break;
    case oidTime: f.dataType = TFieldType::ftTime; break;
    case oidTimestamp:
    case oidTimestamptz: f.dataType = TFieldType::ftDateTime; break;
    case oidUuid: f.dataType = TFieldType::ftGuid; f.size = 38; break;
    case oidBytea: f.dataType = TFieldType::ftBlob; break;
    default: f.dataType = TFieldType::ftWideMemo; break;
    }
    f.providerFlags = pfInUpdate | pfInWhere;
    if (p.keyFields.contains(f.name))
        f.providerFlags |= pfInKey;
    if (const TProviderField* pf = p.field(f.name)) {
        if (pf->flags)
            f.providerFlags = *pf->flags | (p.keyFields.contains(f.name) ? pfInKey : 0u);
        f.readOnly = pf->readOnly;
        f.origin = pf->origin;
    }
    if (isBlobType(f.dataType))
        f.providerFlags &= ~unsigned(pfInWhere);
    return f;
}

Oid oidOfParam(int dataType)
{
    switch (TFieldType(dataType)) {
    case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftWord: case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint: case TFieldType::ftShortint: case TFieldType::ftByte: case TFieldType::ftLongWord:
        return oidInt8;
    case TFieldType::ftBoolean: return oidBool;
    case TFieldType::ftFloat: case TFieldType::ftSingle: case TFieldType::ftExtended: return oidFloat8;
    case TFieldType::ftCurrency: case TFieldType::ftBCD: case TFieldType::ftFMTBcd: return oidNumeric;
    case TFieldType::ftDate: return oidDate;
    case TFieldType::ftTime: return oidTime;
    case TFieldType::ftDateTime: case TFieldType::ftTimeStamp: return oidTimestamp;
    case TFieldType::ftGuid: return oidUuid;
    default: return 0;
    }
}

// A packed-parameter value as text for libpq.
std::optional<QByteArray> paramText(const json& v)
{
    if (v.is_null())
        return std::nullopt;
    if (v.is_string())
        return QByteArray::fromStdString(v.get<std::string>());
    if (v.is_boolean())
        return QByteArray(v.get<bool>() ? "true" : "false");
    if (v.is_number())
        return QByteArray::fromStdString(v.dump());
    throw EServiceError(QStringLiteral("Valor de parâmetro inválido."));
}

bool isNumericType(TFieldType t)
{
    switch (t) {
    case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftWord: case TFieldType::ftFloat:
    case TFieldType::ftCurrency: case TFieldType::ftBCD: case TFieldType::ftAutoInc: case TFieldType::ftLargeint:
    case TFieldType::ftFMTBcd: case TFieldType::ftLongWord: case TFieldType::ftShortint: case TFieldType::ftByte:
    case TFieldType::ftExtended: case TFieldType::ftSingle: return true;
    default: return false;
    }
}

// PostgreSQL's numeric takes 'NaN' and the infinities, which no amount of money is and which fail
// every later read of the row; the texts are refused as the values are.
bool nonFiniteText(const QString& text)
{
    QString t = text.trimmed().toLower();
    if (t.startsWith(u'+') || t.startsWith(u'-'))
        t.remove(0, 1);
    return t == u"nan" || t == u"inf" || t == u"infinity";
}

// An amount as the shortest exact decimal text ("12.5", "-3"), as Currency::toString gives it,
// without its detour through QString: every amount of a saved row passes here.
QByteArray currencyText(Currency c)
{
    const int64_t raw = c.raw();
    uint64_t mag = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    uint64_t frac = mag % uint64_t(Currency::Scale);
    uint64_t whole = mag / uint64_t(Currency::Scale);
    char buf[32];
    char* end = buf + sizeof buf;
    char* b = end;
    int decimais = Currency::Decimals;
    while (decimais > 0 && frac % 10 == 0) {
        frac /= 10;
        --decimais;
    }
    if (decimais > 0) {
        for (int d = 0; d < decimais; ++d) {
            *--b = char('0' + frac % 10);
            frac /= 10;
        }
        *--b = '.';
    }
    do {
        *--b = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (raw < 0)
        *--b = '-';
    return QByteArray(b, end - b);
}

// numericColumn: the value goes to a numeric column, whatever type the client gave its field.
TPgParam paramOf(const QVariant& v, TFieldType type, bool numericColumn = false)
{
    if (isNullValue(v))
        return {};
    const bool naoFinito = v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float
                               ? !std::isfinite(v.toDouble())
                               : (numericColumn || isNumericType(type)) && v.metaType().id() == QMetaType::QString &&
                                     nonFiniteText(v.toString());
    if (naoFinito)
        throw EServiceError(QStringLiteral("Valor numérico inválido: %1.").arg(v.toString()));
    if (v.metaType() == QMetaType::fromType<Currency>())
        return pgText(currencyText(v.value<Currency>()));
    switch (v.metaType().id()) {
    case QMetaType::Bool: return pgText(QByteArray(v.toBool() ? "true" : "false"));
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        return pgText(QByteArray::number(v.toLongLong()));
    // The shortest text that reads back as the same double: a numeric column then stores 0.1, not
    // 0.10000000000000001.
    case QMetaType::Double: return pgText(QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest));
    case QMetaType::QDate: return pgText(v.toDate().toString(Qt::ISODate));
    case QMetaType::QTime: return pgText(v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    case QMetaType::QDateTime: return pgText(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    case QMetaType::QByteArray:
        if (isBlobType(type) && !isMemoType(type))
            return TPgParam{v.toByteArray(), true, oidBytea};
        return pgText(v.toByteArray());
    default: return pgText(v.toString());
    }
}

QByteArray fromBase64(const json& v)
{
    if (v.is_null())
        return {};
    if (!v.is_string())
        throw EServiceError(QStringLiteral("Valor binário inválido."), "EValidationError", 400);
    auto r = QByteArray::fromBase64Encoding(QByteArray::fromStdString(v.get<std::string>()),
                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        throw EServiceError(QStringLiteral("Valor binário inválido."), "EValidationError", 400);
    return r.decoded;
}

std::string toBase64(const QByteArray& v) { return v.toBase64().toStdString(); }

void rollback(TPgConnection& conn) { TServerDatabase::rollback(conn); }

void beginRead(TPgConnection& conn, const TSession& s, int timeoutMs, const QByteArray& cardKey)
{
    TServerDatabase::begin(conn, s.schema, TServerDatabase::TAccess::Read, timeoutMs);
    // Reads see the caller too: row policies (per-user tables as notificacao, tables read by a
    // right as vendas) hold on him and on his full access. The card key goes with it,
    // transaction-local and as a parameter, in the same round trip.
    try {
        conn.exec("SELECT set_config('zinvo.usuario_id', $1, true), set_config('zinvo.chave_cartao', $2, true), "
                  "set_config('zinvo.acesso_total', $3, true)",
                  {pgText(s.userId), pgText(cardKey), pgText(QByteArray(s.fullAccess ? "1" : "0"))});
    } catch (...) {
        rollback(conn);
        throw;
    }
}

} // namespace

TDataSnapService::TDataSnapService(TPgPool& pool, const TProviderCatalogue& catalogue, TEventHub& events,
                                   const TServerSettings& settings)
    : m_pool(pool), m_catalogue(catalogue), m_events(events), m_settings(settings) {}

TPgPool::Lease TDataSnapService::openRead(const TSession& s, const TProviderDef& p)
{
    auto conn = m_pool.acquire();
    beginRead(*conn, s, m_settings.statementTimeoutMs, m_settings.cardKey);
    try {
        // Refused before anything of the call is read, on the call's own connection.
        TProviderRights::require(*conn, s, p, TProviderRights::TAccess::Read);
    } catch (...) {
        rollback(*conn);
        throw;
    }
    return conn;
}

const TProviderDef& TDataSnapService::provider(const QString& name) const
{
    const TProviderDef* p = m_catalogue.find(name);
    if (!p)
        throw EServiceError(QStringLiteral("Provedor desconhecido: %1").arg(name));
    return *p;
}

void TDataSnapService::fetch(TPgConnection& conn, const TProviderDef& p, const QString& sql,
                             const std::vector<TPgParam>& params, qint64* rows, QByteArray& out)
{
    // The whole result at once: libpq's single-row mode builds a result per row, column
    // descriptions included, and that took longer than the statement itself; the answer is held
    // whole before it is sent in any case. The transaction only read, and its rows are in hand:
    // its end is on its way while the packet is written.
    TDataPacketWriter w(out);
    {
        const TPgResult r = conn.exec(sql.toUtf8(), params);
        conn.send("COMMIT");
        const PGresult* res = r.get();
        const int nf = PQnfields(res), n = PQntuples(res);
        std::vector<TPacketField> fields;
        for (int c = 0; c < nf; ++c)
            fields.push_back(fieldOf(res, c, p));
        w.writeHeader(fields);
        // One libpq call for most cells: a text value never holds a NUL byte, and a Null reads as
        // an empty value.
        // expected: rows `to` is sized for in all (0: these).
        const auto writeRows = [res, nf](TDataPacketWriter& to, int from, int end, int expected = 0) {
            for (int row = from; row < end; ++row) {
                for (int c = 0; c < nf; ++c) {
                    const char* v = PQgetvalue(res, row, c);
                    const int length = int(std::strlen(v));
                    to.writePgText(length == 0 && PQgetisnull(res, row, c) ? nullptr : v, length);
                }
                if (row == from + 15)
                    to.expectRows(expected > 0 ? expected : end - from);
            }
        };
        // Reading a large result back is bound by memory, not by one core: its later rows are
        // converted on threads of their own, each into a packet whose rows are then appended.
        constexpr qint64 kCellsPerPart = 60000;
        const int parts = int(std::clamp<qint64>(qint64(n) * nf / kCellsPerPart, 1,
                                                 std::clamp(int(std::thread::hardware_concurrency()), 1, 4)));
        std::vector<std::future<QByteArray>> later;
        for (int k = 1; k < parts; ++k)
            later.push_back(std::async(std::launch::async, [&fields, &writeRows, from = int(qint64(n) * k / parts),
                                                             end = int(qint64(n) * (k + 1) / parts)] {
                QByteArray part;
                TDataPacketWriter pw(part);
                pw.writeHeader(fields);
                writeRows(pw, from, end);
                pw.finish();
                return part;
            }));
        // Room for all the rows at once: the other parts' rows are copied in once, never moved again.
        writeRows(w, 0, int(qint64(n) / parts), n);
        // Waited for in order; a failure of any is raised once all are done.
        for (auto& f : later)
            w.appendRows(f.get());
    }
    w.finish();
    conn.finish();
    if (rows)
        *rows = w.rowCount();
}

QSet<QString> TDataSnapService::publishedFields(TPgConnection& conn, const TProviderDef& p,
                                                const std::vector<TPgParam>& params, const QHash<QString, int>& indexes,
                                                bool fresh)
{
    const QString key = p.name.toLower();
    if (!fresh) {
        std::lock_guard lock(m_columnsMutex);
        auto it = m_published.constFind(key);
        if (it != m_published.constEnd())
            return *it;
    }
    // Every ":NAME" of the provider's SQL becomes a parameter; those the call sends keep their
    // types, the others are left to the database to infer, else taken as text.
    QHash<QString, int> all = indexes;
    std::vector<Oid> types;
    for (size_t i = 0; i < params.size(); ++i)
        types.push_back(params[i].type);
    for (const QString& n : TClientSql::paramNames(p.sql)) {
        if (all.contains(n))
            continue;
        types.push_back(0);
        all.insert(n, int(types.size()));
    }
    const QByteArray sql = TClientSql::bindNames(p.sql, all).toUtf8();
    std::vector<QByteArray> names;
    conn.exec("SAVEPOINT zinvo_descricao");
    try {
        names = conn.describe(sql, types);
    } catch (const EPgError&) {
        conn.exec("ROLLBACK TO SAVEPOINT zinvo_descricao");
        for (Oid& t : types)
            if (t == 0)
                t = oidText;
        names = conn.describe(sql, types);
    }
    conn.exec("RELEASE SAVEPOINT zinvo_descricao");
    QSet<QString> fields;
    for (const QByteArray& n : names)
        fields.insert(QString::fromUtf8(n).toUpper());
    std::lock_guard lock(m_columnsMutex);
    m_published.insert(key, fields);
    return fields;
}

TClientSqlChecked TDataSnapService::checkWhere(TPgConnection& conn, const TSession& s, const TProviderDef& p,
                                               const QString& where, const QHash<QString, int>& indexes,
                                               const QSet<QString>& published, std::vector<TPgParam>& params)
{
    TClientSql::TNames names;
    names.params = indexes;
    names.firstArrayParam = int(params.size()) + 1;
    names.field = [&](const QString& name) -> std::optional<QString> {
        const QString upper = name.toUpper();
        if (!published.contains(upper) && !p.fields.contains(upper) && !p.keyFields.contains(upper))
            return std::nullopt;
        return p.expressionOf(upper);
    };
    TClientSqlChecked checked = TClientSql::check(where, names);
    // Typed by the database after the expression each list is compared with; numbered from
    // firstArrayParam on, so before any parameter added here.
    for (const QString& a : checked.arrays)
        params.push_back(pgText(a));
    const auto limited = TProviderRights::requireTables(conn, m_catalogue, s, checked.tables);
    if (!limited.isEmpty()) {
        params.push_back(pgText(s.userId));
        const QString caller = u'$' + QString::number(params.size());
        checked.usedParams.insert(int(params.size()));
        TClientSql::replaceTables(checked, [&](const QString& table) -> std::optional<QString> {
            const auto it = limited.constFind(table);
            if (it == limited.constEnd())
                return std::nullopt;
            // Each provider's condition under its own alias, which it names.
            QString rows = table;
            for (const TProviderDef* q : *it)
                rows = QStringLiteral("(SELECT * FROM %1 %2 WHERE (%3))")
                           .arg(rows, q->restrictAlias.isEmpty() ? table : q->restrictAlias,
                                QString(q->restrictWhere).replace(QStringLiteral("$CALLER"), caller));
            return rows;
        });
    }
    return checked;
}

QString TDataSnapService::restrictedRows(TPgConnection& conn, const TSession& s, const TProviderDef& p,
                                         std::vector<TPgParam>& params, QSet<int>* used)
{
    if (p.restrictWhere.isEmpty() || TProviderRights::holds(conn, s, p.restrictUnless))
        return {};
    params.push_back(pgText(s.userId));
    const int index = int(params.size());
    if (used)
        used->insert(index);
    return QString(p.restrictWhere).replace(QStringLiteral("$CALLER"), u'$' + QString::number(index));
}

TCustomAnswer TDataSnapService::getRecords(const TSession& s, const QString& providerName, int count, int,
                                           const QString& commandText, const json& params, const QString& where)
{
    const TProviderDef& p = provider(providerName);
    auto conn = openRead(s, p);
    // The record count goes in front of the packet, written in place: a large answer is not
    // copied once more.
    qint64 rows = 0;
    QByteArray content(4, '\0');
    try {
        if (!commandText.trimmed().isEmpty())
            throw EServiceError(QStringLiteral("Comando SQL não permitido pelo servidor."));

        QHash<QString, int> indexes;
        std::vector<TPgParam> values;
        if (!params.is_null()) {
            if (!params.is_array())
                throw EServiceError(QStringLiteral("Parâmetros inválidos."), "EValidationError", 400);
            for (const json& row : params) {
                if (!row.is_array() || row.size() < 3 || !row[0].is_string() || !row[2].is_number_integer())
                    throw EServiceError(QStringLiteral("Parâmetros inválidos."), "EValidationError", 400);
                const QString name = QString::fromStdString(row[0].get<std::string>()).toUpper();
                const TFieldType type = TFieldType(row[2].get<int>());
                TPgParam v{paramText(row[1]), false, oidOfParam(int(type))};
                if (v.value && (v.type == oidNumeric || v.type == oidFloat8) && nonFiniteText(QString::fromUtf8(*v.value)))
                    throw EServiceError(QStringLiteral("Valor numérico inválido: %1.").arg(QString::fromUtf8(*v.value)));
                if (v.value && isBlobType(type) && !isMemoType(type)) {
                    v = TPgParam{fromBase64(row[1]), true, oidBytea};
                }
                // The first of equal names wins, as in the client's parameter list.
                if (indexes.contains(name))
                    continue;
                values.push_back(v);
                indexes.insert(name, int(values.size()));
            }
        }

        const QSet<QString> published = publishedFields(*conn, p, values, indexes);
        const TClientSqlChecked client = checkWhere(*conn, s, p, where, indexes, published, values);
        QSet<int> used = client.usedParams;
        QString sql = TClientSql::bindNames(p.sql, indexes, &used);
        QStringList conditions;
        if (!p.where.isEmpty())
            conditions << u'(' + TClientSql::bindNames(p.where, indexes, &used) + u')';
        if (!client.where.isEmpty())
            conditions << u'(' + client.where + u')';
        if (const QString own = restrictedRows(*conn, s, p, values, &used); !own.isEmpty())
            conditions << u'(' + own + u')';
        if (!conditions.isEmpty())
            sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        // The provider's order breaks the ties of the client's (a search ranked by relevance lists
        // equal ranks by name), and keeps batches of one query from overlapping.
        QStringList orders;
        if (!client.orderBy.isEmpty())
            orders << client.orderBy;
        if (!p.orderBy.isEmpty())
            orders << TClientSql::bindNames(p.orderBy, indexes, &used);
        const QString order = orders.join(QStringLiteral(", "));
        if (!order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order;
        if (count >= 0)
            sql += QStringLiteral(" LIMIT ") + QString::number(count);
        // A parameter the text does not name has no type to infer.
        for (size_t i = 0; i < values.size(); ++i)
            if (!used.contains(int(i + 1)) && values[i].type == 0)
                values[i].type = oidText;
        fetch(*conn, p, sql, values, &rows, content);
    } catch (...) {
        rollback(*conn);
        throw;
    }
    qToLittleEndian<qint32>(qint32(rows), content.data());
    return {QByteArrayLiteral("Content-Type: application/octet-stream"), content, 200};
}

QHash<QString, TTableColumn> TDataSnapService::tableColumns(TPgConnection& conn, const TSession& s, const QString& table)
{
    TPgResult r = conn.exec("SELECT c.column_name, c.data_type IN ('numeric', 'double precision', 'real'), "
                            "c.is_nullable = 'NO' OR c.column_default IS NOT NULL OR c.is_identity = 'YES', "
                            "(SELECT format_type(a.atttypid, -1) FROM pg_attribute a WHERE a.attrelid = "
                            "(quote_ident(c.table_schema) || '.' || quote_ident(c.table_name))::regclass "
                            "AND a.attname = c.column_name) "
                            "FROM information_schema.columns c WHERE c.table_schema = $1 AND c.table_name = $2 "
                            "AND c.is_generated = 'NEVER'",
                            {pgText(s.schema), pgText(table)});
    QHash<QString, TTableColumn> cols;
    for (int i = 0; i < PQntuples(r.get()); ++i)
        cols.insert(QString::fromUtf8(PQgetvalue(r.get(), i, 0)),
                    TTableColumn{QByteArrayView(PQgetvalue(r.get(), i, 1)) == "t", QByteArrayView(PQgetvalue(r.get(), i, 2)) == "t",
                                 QByteArray(PQgetvalue(r.get(), i, 3))});
    if (cols.isEmpty())
        throw EServiceError(QStringLiteral("Tabela não encontrada: %1").arg(table));
    return cols;
}

QByteArray TDataSnapService::idempotencyKey(const QByteArray& ownerData)
{
    if (!ownerData.trimmed().startsWith('{'))
        return {};
    const json j = json::parse(ownerData.begin(), ownerData.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("idempotencyKey") || !j["idempotencyKey"].is_string())
        return {};
    return QByteArray::fromStdString(j["idempotencyKey"].get<std::string>());
}

namespace {

struct TDeltaInput
{
    QString provider;
    QByteArray data;
    QByteArray ownerData;
};

} // namespace

struct TRowStatement
{
    QByteArray sql;
    std::vector<TPgParam> params;
    // Its parts, for a statement of many rows of the same shape (an insert or an update): the
    // table, the columns it writes, the old-value terms of the WHERE (each compared with the next
    // parameter after the written ones) and the type of every parameter as a value list names it.
    TUpdateStatus status = TUpdateStatus::usUnmodified;
    QByteArray table;
    QList<QByteArray> columns;
    std::vector<size_t> written; // the delta field of each column
    QList<std::pair<QByteArray, QByteArray>> terms; // expression, operator
    QList<QByteArray> types;
};

// The statements of the row shapes met so far for one field list, shared by every delta of it
// (a save of one record would otherwise build its text again each time).
struct TApplyShapes
{
    static constexpr qsizetype kMax = 256;
    std::mutex mutex;
    QHash<QByteArray, TRowStatement> statements; // by rowShape
};

// What a row of a delta may touch: the provider's published fields that are columns of its table,
// and the key fields of the catalogue.
struct TApplyFields
{
    std::vector<bool> writable; // by delta field
    std::vector<bool> matched;  // compared with its old value in the WHERE of an update or delete
    std::vector<bool> filled;   // its column is never left null by the server (NOT NULL or a default)
    std::vector<bool> defaulted; // the same, key or not: an insert that leaves it out must say DEFAULT, not null
    std::vector<bool> numeric;  // its column is numeric
    std::vector<bool> key;      // a key field of the catalogue
    std::vector<bool> always;   // matched by every update and delete, whatever the row writes (key, own-row field)
    bool byChanged = false;     // "updateWhere": "changed": the other matched fields only when the row writes them
    std::vector<QByteArray> type; // its column's type, for a value that must name it
    std::vector<QByteArray> column; // its column, quoted: every row names it
    std::vector<size_t> keys;   // delta field of each catalogue key field
    QStringList missingKeys;    // catalogue key fields the delta does not carry
    std::optional<TChangeLog::TLayout> registro; // what the change log takes of the fields
    std::vector<std::pair<size_t, QByteArray>> settings; // delta field whose values reach the triggers, setting name
    std::shared_ptr<TApplyShapes> shapes = std::make_shared<TApplyShapes>();
};

namespace {

TApplyFields applyFields(TPgConnection& conn, const TProviderDef& p, const QHash<QString, TTableColumn>& columns, const QSet<QString>& published,
                         const TDeltaPacket& delta)
{
    TApplyFields a;
    a.writable.resize(delta.fields.size());
    a.matched.resize(delta.fields.size());
    a.numeric.resize(delta.fields.size());
    a.filled.resize(delta.fields.size());
    a.defaulted.resize(delta.fields.size());
    a.key.resize(delta.fields.size());
    a.always.resize(delta.fields.size());
    a.byChanged = p.updateWhereChanged;
    a.type.resize(delta.fields.size());
    a.column.resize(delta.fields.size());
    for (size_t i = 0; i < delta.fields.size(); ++i) {
        const TPacketField& f = delta.fields[i];
        const QString name = f.name.toUpper();
        const TProviderField* pf = p.field(name);
        const bool column = published.contains(name) && columns.contains(p.columnOf(name));
        a.numeric[i] = column && columns.value(p.columnOf(name)).numeric;
        if (column) {
            a.type[i] = columns.value(p.columnOf(name)).type;
            a.column[i] = conn.quoteIdent(p.columnOf(f.name).toUtf8());
        }
        a.writable[i] = column && !(pf && pf->readOnly) && (f.providerFlags & pfInUpdate);
        const bool key = p.keyFields.contains(name);
        a.key[i] = key;
        // The own-row field was checked against the caller's user: it must bind the update too,
        // whatever flags the client sent.
        const bool own = !p.ownRowField.isEmpty() && name == p.ownRowField;
        const bool porCampos = p.updateWhere.isEmpty() ? (f.providerFlags & (pfInWhere | pfInKey)) && !isBlobType(f.dataType)
                                                       : p.updateWhere.contains(name);
        a.matched[i] = column && (key || own || porCampos);
        a.always[i] = column && (key || own);
        a.defaulted[i] = column && columns.value(p.columnOf(name)).filledByServer;
        a.filled[i] = a.defaulted[i] && !key && !own;
    }
    a.registro.emplace(p, delta);
    for (size_t i = 0; i < delta.fields.size(); ++i)
        if (const TProviderField* pf = p.field(delta.fields[i].name.toUpper()); pf && !pf->setting.isEmpty())
            a.settings.emplace_back(i, pf->setting.toUtf8());
    for (const QString& k : p.keyFields) {
        size_t found = delta.fields.size();
        for (size_t i = 0; i < delta.fields.size(); ++i)
            if (delta.fields[i].name.toUpper() == k && a.matched[i])
                found = i;
        if (found == delta.fields.size())
            a.missingKeys << k;
        else
            a.keys.push_back(found);
    }
    return a;
}


// What a row's statement looks like, one letter a delta field after its status: whether the row
// writes the field, compares it with its old value, and does so with "=" (a key with a value).
// Rows of the same shape share one statement text, built once.
QByteArray rowShape(const TApplyFields& a, const TDeltaPacket& delta, const TDeltaRow& row)
{
    constexpr char escreve = 1, compara = 2, igual = 4;
    const size_t n = delta.fields.size();
    QByteArray shape(qsizetype(n) + 1, 'a');
    shape[0] = char('0' + int(row.status));
    const bool inserida = row.status == TUpdateStatus::usInserted;
    const bool apagada = row.status == TUpdateStatus::usDeleted;
    for (size_t i = 0; i < n; ++i) {
        char c = 0;
        if (!apagada && i < row.newValues.size() && row.newValues[i].assigned && a.writable[i] &&
            !(inserida && isNullValue(row.newValues[i].value)))
            c |= escreve;
        // A record the client inserted holds null where the server filled the column in (a
        // default, a stamp): a null old value of such a column says the client never saw it.
        // Matched by what the row writes: a delete, writing nothing, by its key (and own-row field).
        const bool comparada = a.matched[i] && (!a.byChanged || a.always[i] || (c & escreve));
        if (!inserida && i < row.oldValues.size() && comparada) {
            const bool nulo = isNullValue(row.oldValues[i]);
            if (!(a.filled[i] && nulo)) {
                c |= compara;
                // A key is matched with "=" so that its index is used (IS NOT DISTINCT FROM never is).
                if (a.key[i] && !nulo)
                    c |= igual;
            }
        }
        shape[qsizetype(i) + 1] = char('a' + c);
    }
    return shape;
}

// The statement of a shape, without its values: its placeholders are numbered in the order
// rowParams gives them (the written fields, then the compared ones).
TRowStatement shapeStatement(TPgConnection& conn, const TProviderDef& p, const TApplyFields& a,
                             const TDeltaPacket& delta, TUpdateStatus status, const QByteArray& shape)
{
    TRowStatement st;
    st.status = status;
    st.table = conn.quoteIdent(p.table.toUtf8());
    const auto codigo = [&](size_t i) { return shape.at(qsizetype(i) + 1) - 'a'; };
    const auto placeholder = [&](const QByteArray& tipo) -> QByteArray {
        st.types << tipo;
        return QByteArray("$") + QByteArray::number(st.types.size());
    };
    QList<QByteArray> escritas;
    for (size_t i = 0; i < delta.fields.size(); ++i)
        if (codigo(i) & 1) {
            st.columns << a.column[i];
            st.written.push_back(i);
            escritas << placeholder(a.type[i]);
        }
    QList<QByteArray> terms;
    for (size_t i = 0; i < delta.fields.size(); ++i) {
        if (!(codigo(i) & 2))
            continue;
        const TPacketField& f = delta.fields[i];
        QByteArray column = a.column[i];
        QByteArray tipo = a.type[i];
        // The client holds date-times to the millisecond; the column may hold microseconds
        // (a now() default), which would make every fetched record look changed.
        if (f.dataType == TFieldType::ftDateTime || f.dataType == TFieldType::ftTimeStamp) {
            column = "date_trunc('milliseconds', " + column + ")";
            if (tipo == "date")
                tipo = "timestamp with time zone";
        }
        // A floating field may be a numeric column read as float8: compare both as float8, or
        // 1234.56 as a double never equals the stored 1234.56.
        else if (f.dataType == TFieldType::ftFloat || f.dataType == TFieldType::ftSingle ||
                 f.dataType == TFieldType::ftExtended) {
            column = column + "::float8";
            tipo = "double precision";
        }
        const QByteArray op = (codigo(i) & 4) ? " = " : " IS NOT DISTINCT FROM ";
        st.terms << std::pair{column, op};
        terms << column + op + placeholder(tipo);
    }
    if (status == TUpdateStatus::usInserted) {
        // A new record carries every field; a Null one leaves the column to its default (an
        // identity key, a NOT NULL column with a default), as if never assigned.
        if (st.columns.isEmpty())
            st.sql = "INSERT INTO " + st.table + " DEFAULT VALUES";
        else
            st.sql = "INSERT INTO " + st.table + " (" + st.columns.join(", ") + ") VALUES (" + escritas.join(", ") + ")";
    } else if (status == TUpdateStatus::usDeleted) {
        st.sql = "DELETE FROM " + st.table + " WHERE " + terms.join(" AND ");
    } else {
        QList<QByteArray> sets;
        for (qsizetype j = 0; j < st.columns.size(); ++j)
            sets << st.columns.at(j) + " = " + escritas.at(j);
        st.sql = "UPDATE " + st.table + " SET " + sets.join(", ") + " WHERE " + terms.join(" AND ");
    }
    return st;
}

// The values of a row's statement, in the order of its shape's placeholders.
std::vector<TPgParam> rowParams(const TApplyFields& a, const TDeltaPacket& delta, const TDeltaRow& row,
                                const QByteArray& shape)
{
    std::vector<TPgParam> params;
    params.reserve(size_t(shape.size()));
    for (size_t i = 0; i < delta.fields.size(); ++i)
        if ((shape.at(qsizetype(i) + 1) - 'a') & 1)
            params.push_back(paramOf(row.newValues[i].value, delta.fields[i].dataType, a.numeric[i]));
    for (size_t i = 0; i < delta.fields.size(); ++i)
        if ((shape.at(qsizetype(i) + 1) - 'a') & 2)
            params.push_back(paramOf(row.oldValues[i], delta.fields[i].dataType));
    return params;
}

// The statements of one delta's rows, one text per shape, kept with its field list.
class TRowStatements
{
public:
    // None for an update that changes no field it may write.
    std::optional<TRowStatement> of(TPgConnection& conn, const TProviderDef& p, const TApplyFields& a,
                                    const TDeltaPacket& delta, const TDeltaRow& row)
    {
        const QByteArray shape = rowShape(a, delta, row);
        TApplyShapes& formas = *a.shapes;
        std::optional<TRowStatement> st;
        {
            std::lock_guard lock(formas.mutex);
            if (auto it = formas.statements.constFind(shape); it != formas.statements.constEnd())
                st = *it;
        }
        if (!st) {
            st = shapeStatement(conn, p, a, delta, row.status, shape);
            std::lock_guard lock(formas.mutex);
            if (formas.statements.size() < TApplyShapes::kMax)
                formas.statements.insert(shape, *st);
        }
        if (row.status != TUpdateStatus::usInserted && row.status != TUpdateStatus::usDeleted && st->columns.isEmpty())
            return std::nullopt;
        st->params = rowParams(a, delta, row, shape);
        return st;
    }
};

// Consecutive rows of one delta sent as one statement: the database starts one executor, and the
// tables' statement triggers run once for them all, instead of once a row. Updates join when
// their statements have the same text. Inserts join whichever fields each writes, in their own
// order (identities, sequences and row triggers see the rows as one-row statements did): the
// statement names every column one of them writes, and a row's cell of a column it leaves out is
// DEFAULT, or a null where the column has neither a default nor NOT NULL (the same value, in a
// text that does not change with the mix of rows). Inserts and updates only; the statement fails
// unless it touched exactly one record a row, as each row's own does.
class TLoteLinhas
{
public:
    static constexpr qsizetype kMaxLinhas = 500;
    static constexpr size_t kMaxParametros = 30000;

    explicit TLoteLinhas(const TApplyFields& a) : m_campos(a), m_uniao(a.writable.size(), false) {}

    bool aceita(const TRowStatement& st) const
    {
        if (m_linhas.empty() || qsizetype(m_linhas.size()) >= kMaxLinhas || st.status != m_primeira.status)
            return false;
        if (st.status != TUpdateStatus::usInserted)
            return st.sql == m_primeira.sql && m_params.size() + st.params.size() <= kMaxParametros;
        // Every row gets a parameter for every column but its DEFAULT ones.
        size_t uniao = m_nUniao;
        for (size_t i : st.written)
            uniao += m_uniao[i] ? 0 : 1;
        return uniao * (m_linhas.size() + 1) <= kMaxParametros;
    }
    static bool agrupavel(const TRowStatement& st)
    {
        return (st.status == TUpdateStatus::usInserted || (st.status == TUpdateStatus::usModified && !st.terms.isEmpty())) &&
               !st.columns.isEmpty() && !st.types.contains(QByteArray());
    }
    bool vazio() const { return m_linhas.empty(); }
    void comecar(TRowStatement st, size_t linha)
    {
        m_linhas.clear();
        m_params.clear();
        m_escritos.clear();
        std::fill(m_uniao.begin(), m_uniao.end(), false);
        m_nUniao = 0;
        juntar(std::move(st), linha);
    }
    void juntar(TRowStatement st, size_t linha)
    {
        for (size_t i : st.written)
            if (!m_uniao[i]) {
                m_uniao[i] = true;
                ++m_nUniao;
            }
        if (st.status == TUpdateStatus::usInserted)
            m_escritos.push_back(st.written);
        for (TPgParam& v : st.params)
            m_params.push_back(std::move(v));
        if (m_linhas.empty()) {
            st.params.clear();
            m_primeira = std::move(st);
        }
        m_linhas.push_back(linha);
    }
    const std::vector<size_t>& linhas() const { return m_linhas; }

    // The statement of every row, queued; a lone row keeps its own (prepared) text.
    void enfileirar(TPgConnection& conn)
    {
        const QByteArray contagem = " RETURNING 1) SELECT 1 / (count(*) = " + QByteArray::number(qsizetype(m_linhas.size())) +
                                    ")::int FROM zinvo_linha";
        if (m_linhas.size() == 1) {
            conn.laterPrepared("WITH zinvo_linha AS (" + m_primeira.sql + contagem, std::move(m_params));
        } else {
            // A text with DEFAULT cells depends on the rows' mix: run once, not prepared.
            bool preparar = qsizetype(m_linhas.size()) == kMaxLinhas;
            QByteArray valores;
            QByteArray sql;
            if (m_primeira.status == TUpdateStatus::usInserted) {
                std::vector<size_t> uniao;
                QList<QByteArray> colunas;
                for (size_t i = 0; i < m_uniao.size(); ++i)
                    if (m_uniao[i]) {
                        uniao.push_back(i);
                        colunas << m_campos.column[i];
                    }
                // An insert's values take their columns' types; a list in FROM would read them as text.
                std::vector<TPgParam> params;
                params.reserve(uniao.size() * m_linhas.size());
                size_t origem = 0;
                for (size_t l = 0; l < m_linhas.size(); ++l) {
                    valores += l == 0 ? "(" : ", (";
                    const std::vector<size_t>& escritos = m_escritos[l];
                    size_t k = 0;
                    for (size_t j = 0; j < uniao.size(); ++j) {
                        if (j > 0)
                            valores += ", ";
                        if (k < escritos.size() && escritos[k] == uniao[j]) {
                            params.push_back(std::move(m_params[origem++]));
                            ++k;
                        } else if (m_campos.defaulted[uniao[j]]) {
                            valores += "DEFAULT";
                            preparar = false;
                            continue;
                        } else {
                            params.push_back(TPgParam{});
                        }
                        valores += '$' + QByteArray::number(qsizetype(params.size()));
                    }
                    valores += ')';
                }
                m_params = std::move(params);
                sql = "INSERT INTO " + m_primeira.table + " (" + colunas.join(", ") + ") VALUES " + valores;
            } else {
                const qsizetype porLinha = m_primeira.types.size();
                for (size_t l = 0; l < m_linhas.size(); ++l) {
                    valores += l == 0 ? "(" : ", (";
                    for (qsizetype j = 0; j < porLinha; ++j) {
                        if (j > 0)
                            valores += ", ";
                        valores += '$' + QByteArray::number(qsizetype(l) * porLinha + j + 1) + "::" + m_primeira.types.at(j);
                    }
                    valores += ')';
                }
                QList<QByteArray> nomes, sets, termos;
                for (qsizetype j = 0; j < m_primeira.columns.size(); ++j) {
                    nomes << "zinvo_n" + QByteArray::number(j);
                    sets << m_primeira.columns.at(j) + " = zinvo_v." + nomes.back();
                }
                for (qsizetype j = 0; j < m_primeira.terms.size(); ++j) {
                    nomes << "zinvo_o" + QByteArray::number(j);
                    termos << m_primeira.terms.at(j).first + m_primeira.terms.at(j).second + "zinvo_v." + nomes.back();
                }
                sql = "UPDATE " + m_primeira.table + " SET " + sets.join(", ") + " FROM (VALUES " + valores +
                      ") AS zinvo_v (" + nomes.join(", ") + ")";
                if (!termos.isEmpty())
                    sql += " WHERE " + termos.join(" AND ");
            }
            // A full batch is the text every long delta repeats: prepared once; the rest of a
            // delta runs once, its text holding its number of rows.
            if (preparar)
                conn.laterPrepared("WITH zinvo_linha AS (" + sql + contagem, std::move(m_params));
            else
                conn.later("WITH zinvo_linha AS (" + sql + contagem, std::move(m_params));
        }
        m_params.clear();
        m_linhas.clear();
    }

private:
    const TApplyFields& m_campos;
    TRowStatement m_primeira;
    std::vector<TPgParam> m_params;
    std::vector<size_t> m_linhas;
    std::vector<std::vector<size_t>> m_escritos; // an insert's written fields, by row
    std::vector<bool> m_uniao;                   // by delta field: a row of the batch writes it
    size_t m_nUniao = 0;
};

// Applies one row; returns the number of rows the statement touched.
int applyRow(TPgConnection& conn, const TProviderDef& p, const TApplyFields& a, const TDeltaPacket& delta,
             const TDeltaRow& row, TRowStatements& statements)
{
    std::optional<TRowStatement> st = statements.of(conn, p, a, delta, row);
    if (!st)
        return 1;
    // The same statement serves every row changing the same fields: prepared once.
    TPgResult r = conn.execPrepared(st->sql, st->params);
    return QByteArray(PQcmdTuples(r.get())).toInt();
}

// The provider's after-insert statement for an inserted row: every ":FIELD" is bound to the
// row's new value of that field (null when the delta lacks it); nothing of it is pasted in. Queued
// when its answer is not waited for (its failure is raised by the next waited statement).
void runAfterInsert(TPgConnection& conn, const TProviderDef& p, const TDeltaPacket& delta, const TDeltaRow& row,
                    bool queued = false)
{
    static const QRegularExpression nome(QStringLiteral("(?<![:\\w]):([A-Za-z_][A-Za-z0-9_]*)"));
    std::vector<TPgParam> params;
    QHash<QString, int> indices;
    QString sql;
    qsizetype ultimo = 0;
    for (auto it = nome.globalMatch(p.afterInsert); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString campo = m.captured(1).toUpper();
        if (!indices.contains(campo)) {
            QVariant valor;
            TFieldType tipo = TFieldType::ftString;
            for (size_t i = 0; i < delta.fields.size() && i < row.newValues.size(); ++i)
                if (delta.fields[i].name.compare(campo, Qt::CaseInsensitive) == 0 && row.newValues[i].assigned) {
                    valor = row.newValues[i].value;
                    tipo = delta.fields[i].dataType;
                }
            params.push_back(paramOf(valor, tipo));
            indices.insert(campo, int(params.size()));
        }
        sql += p.afterInsert.mid(ultimo, m.capturedStart() - ultimo) + u'$' + QString::number(indices.value(campo));
        ultimo = m.capturedEnd();
    }
    sql += p.afterInsert.mid(ultimo);
    if (queued)
        conn.later(sql.toUtf8(), std::move(params));
    else
        conn.exec(sql.toUtf8(), params);
}

// The fields of a delta whose values reach the triggers as settings, and what was last set in this
// transaction (a row sets only what differs from the row before).
struct TRowSettings
{
    const std::vector<std::pair<size_t, QByteArray>>& fields; // delta field, setting name
    QHash<QByteArray, QString> set;

    explicit TRowSettings(const std::vector<std::pair<size_t, QByteArray>>& campos) : fields(campos)
    {
        // Each delta starts with them empty (the one before cleared them, or none ran).
        for (const auto& f : fields)
            set.insert(f.second, QString());
    }

    static QString textOf(const QVariant& v) { return isNullValue(v) ? QString() : v.toString(); }

    // Every setting that changed goes in one statement.
    static void setAll(TPgConnection& conn, const std::vector<std::pair<QByteArray, QByteArray>>& values)
    {
        if (values.empty())
            return;
        QByteArray sql = "SELECT ";
        std::vector<TPgParam> params;
        for (const auto& [name, text] : values) {
            if (!params.empty())
                sql += ", ";
            sql += "set_config($" + QByteArray::number(params.size() + 1) + ", $" + QByteArray::number(params.size() + 2) +
                   ", true)";
            params.push_back(pgText(name));
            params.push_back(pgText(text));
        }
        conn.laterPrepared(sql, std::move(params));
    }

    void apply(TPgConnection& conn, const TDeltaRow& row) { store(conn, changed(row)); }

    // The settings the row changes, not yet sent.
    std::vector<std::pair<QByteArray, QByteArray>> changed(const TDeltaRow& row) const
    {
        std::vector<std::pair<QByteArray, QByteArray>> values;
        for (const auto& [i, name] : fields) {
            QVariant v;
            if (row.status != TUpdateStatus::usDeleted && i < row.newValues.size() && row.newValues[i].assigned)
                v = row.newValues[i].value;
            else if (row.status != TUpdateStatus::usInserted && i < row.oldValues.size())
                v = row.oldValues[i];
            const QString text = textOf(v);
            if (auto it = set.constFind(name); it != set.constEnd() && *it == text)
                continue;
            values.emplace_back(name, text.toUtf8());
        }
        return values;
    }

    void store(TPgConnection& conn, const std::vector<std::pair<QByteArray, QByteArray>>& values)
    {
        setAll(conn, values);
        for (const auto& [name, text] : values)
            set.insert(name, QString::fromUtf8(text));
    }

    // What comes after the delta (other providers, the triggers at commit) reads none of its values.
    void clear(TPgConnection& conn)
    {
        std::vector<std::pair<QByteArray, QByteArray>> values;
        for (const auto& f : fields)
            if (auto it = set.constFind(f.second); it == set.constEnd() || !it->isEmpty())
                values.emplace_back(f.second, QByteArray(""));
        setAll(conn, values);
        for (const auto& [name, _] : values)
            set.insert(name, QString());
    }
};

TUpdateKind kindOf(TUpdateStatus s)
{
    return s == TUpdateStatus::usInserted ? TUpdateKind::ukInsert
         : s == TUpdateStatus::usDeleted ? TUpdateKind::ukDelete : TUpdateKind::ukModify;
}

} // namespace

json TDataSnapService::applyDeltas(const TSession& s, const json& deltas, int maxErrors)
{
    TProviderRights::requireApply(m_pool, m_catalogue, s, deltas);
    if (!deltas.is_array())
        throw EServiceError(QStringLiteral("Lista de alterações inválida."), "EValidationError", 400);
    std::vector<TDeltaInput> inputs;
    QByteArray key;
    for (const json& d : deltas) {
        if (!d.is_object() || !d.contains("Provider") || !d["Provider"].is_string())
            throw EServiceError(QStringLiteral("Lista de alterações inválida."), "EValidationError", 400);
        TDeltaInput in{QString::fromStdString(d["Provider"].get<std::string>()), fromBase64(d.value("Data", json())),
                       fromBase64(d.value("OwnerData", json()))};
        if (key.isEmpty())
            key = idempotencyKey(in.ownerData);
        inputs.push_back(std::move(in));
    }

    // The stored answer of the key, as the first attempt reads it. Declared before the
    // connection, so that it outlives what the connection queued.
    std::optional<QByteArray> guardada;
    auto conn = m_pool.acquire();
    // First without a savepoint per row and without waiting: the opening of the transaction, every
    // row's statement (each failing unless it touched exactly one record), the apply log's row and
    // the COMMIT go in one pipeline, one round trip. Any failure of that attempt (a database
    // error, a row not touching exactly one record, a row without its key, a key already stored,
    // whose apply-log row is refused) leaves the COMMIT unrun and is rolled back; the call is then
    // run again row by row, waiting for each, so that every refused row gets its own message as
    // it always did.
    struct TRefazerPorLinha {};
    const auto respostaGuardada = [&] {
        rollback(*conn);
        return json::parse(guardada->begin(), guardada->end());
    };
    for (const bool porLinha : {false, true}) {
        guardada.reset();
        bool gravado = false;
        // The caller (who did it, and whether with full access, for the defaults and the triggers
        // that check rights) and the card key are made with the transaction's own settings.
        TServerDatabase::beginLater(*conn, s.schema, TServerDatabase::TAccess::Write, m_settings.statementTimeoutMs,
                                    {{"zinvo.usuario_id", s.userId.toUtf8()},
                                     {"zinvo.acesso_total", s.fullAccess ? "1" : "0"},
                                     {"zinvo.chave_cartao", m_settings.cardKey}});
        try {
            // With a key, one apply per key at a time (the lock taken under the writing role) and
            // a committed one answered again as it was (read after the lock, by a statement of
            // its own, so that it sees what the holder committed).
            if (!key.isEmpty()) {
                conn->laterPrepared("SELECT pg_advisory_xact_lock(hashtext($1))", {pgText(s.schema.toUtf8() + '/' + key)});
                const QByteArray lookup = "SELECT resposta FROM zinvo_apply_log WHERE chave = $1";
                const auto ler = [&guardada](PGresult* r) {
                    if (PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
                        guardada = QByteArray(PQgetvalue(r, 0, 0), PQgetlength(r, 0, 0));
                };
                if (porLinha) {
                    const TPgResult stored = conn->execPrepared(lookup, {pgText(key)});
                    ler(stored.get());
                    if (guardada) {
                        conn->exec("COMMIT");
                        return json::parse(guardada->begin(), guardada->end());
                    }
                } else {
                    // The rows run behind it all the same, and are rolled back when it finds one.
                    conn->laterPrepared(lookup, {pgText(key)}, ler);
                }
            }
            json results = json::array();
            int totalErrors = 0;
            QStringList providers;
            for (const TDeltaInput& in : inputs) {
                const TProviderDef& p = provider(in.provider);
                if (p.table.isEmpty())
                    throw EServiceError(QStringLiteral("O provedor %1 é somente leitura.").arg(p.name));
                const TDeltaPacket delta = decodeDelta(in.data);
                bool inserts = false, updates = false, deletes = false;
                for (const TDeltaRow& row : delta.rows) {
                    inserts = inserts || row.status == TUpdateStatus::usInserted;
                    deletes = deletes || row.status == TUpdateStatus::usDeleted;
                    updates = updates || row.status == TUpdateStatus::usModified;
                }
                TProviderRights::requireOwnRows(*conn, s, p, delta);
                TProviderRights::requireKinds(*conn, s, p, inserts, updates, deletes);
                QByteArray formato = s.schema.toUtf8() + '/' + p.name.toUtf8();
                for (const TPacketField& f : delta.fields)
                    formato += '\0' + f.name.toUtf8() + '\1' + QByteArray::number(uint(f.providerFlags)) + '\1' +
                               QByteArray::number(int(f.dataType));
                std::shared_ptr<const TApplyFields> guardados;
                {
                    std::lock_guard lock(m_columnsMutex);
                    guardados = m_applyFields.value(formato);
                }
                // A field list not met before may name a column added since (a "SELECT *" provider
                // publishes it at once), or a name whose type changed: the table and the
                // provider's result are read again for it; later saves of the list read nothing.
                if (!guardados) {
                    guardados = std::make_shared<const TApplyFields>(applyFields(
                        *conn, p, tableColumns(*conn, s, p.table), publishedFields(*conn, p, {}, {}, true), delta));
                    std::lock_guard lock(m_columnsMutex);
                    m_applyFields.insert(formato, guardados);
                }
                const TApplyFields& fields = *guardados;
                TReconcilePacket reconcile;
                reconcile.fields = delta.fields;
                TRowSettings settings(fields.settings);
                const TChangeLog::TLayout& registro = *fields.registro;
                // Rows changing the same fields share one statement text while they wait to be sent.
                QByteArray anterior;
                TLoteLinhas lote(fields);
                TRowStatements statements;
                // The rows waiting in the batch, then what runs behind each of them.
                const auto enviarLote = [&] {
                    if (lote.vazio())
                        return;
                    const std::vector<size_t> linhas = lote.linhas();
                    const bool cheio = qsizetype(linhas.size()) == TLoteLinhas::kMaxLinhas;
                    lote.enfileirar(*conn);
                    if (p.log)
                        TChangeLog::writeAll(*conn, registro, delta, linhas, cheio);
                    // The database runs a long batch while the next one is built; short ones wait
                    // for the next long one, or the end, as before.
                    if (qsizetype(linhas.size()) >= TLoteLinhas::kMaxLinhas / 8)
                        conn->sendLater();
                };
                for (size_t i = 0; i < delta.rows.size(); ++i) {
                    if (maxErrors >= 0 && totalErrors > maxErrors)
                        break;
                    const TDeltaRow& row = delta.rows[i];
                    TReconcileRow failed;
                    // A row that does not name its record by the whole key could reach any number
                    // of records: it is refused before anything runs.
                    const auto semChave = [&] {
                        if (row.status == TUpdateStatus::usInserted)
                            return false;
                        bool falta = !fields.missingKeys.isEmpty() || p.keyFields.isEmpty();
                        for (size_t k : fields.keys)
                            falta = falta || k >= row.oldValues.size();
                        return falta;
                    };
                    if (!porLinha) {
                        if (semChave())
                            throw TRefazerPorLinha{};
                        // A row whose settings differ from the ones before is the triggers' new
                        // context: the rows before it go first.
                        if (auto valores = settings.changed(row); !valores.empty()) {
                            enviarLote();
                            settings.store(*conn, valores);
                        }
                        std::optional<TRowStatement> st = statements.of(*conn, p, fields, delta, row);
                        if (st && p.afterInsert.isEmpty() && TLoteLinhas::agrupavel(*st)) {
                            if (lote.aceita(*st)) {
                                lote.juntar(std::move(*st), i);
                            } else {
                                enviarLote();
                                lote.comecar(std::move(*st), i);
                            }
                            continue;
                        }
                        enviarLote();
                        if (st) {
                            // The row's count is checked by the database: anything but one record
                            // is a division by zero, which stops the pipeline before the COMMIT.
                            st->sql = "WITH zinvo_linha AS (" + st->sql +
                                      " RETURNING 1) SELECT 1 / (count(*) = 1)::int FROM zinvo_linha";
                            if (st->sql == anterior)
                                st->sql = anterior;
                            else
                                anterior = st->sql;
                            conn->laterPrepared(st->sql, std::move(st->params));
                        }
                        // Run behind the row as they would after it; a row that touched no record
                        // stops the pipeline before them.
                        if (row.status == TUpdateStatus::usInserted && !p.afterInsert.isEmpty())
                            runAfterInsert(*conn, p, delta, row, true);
                        if (p.log)
                            TChangeLog::write(*conn, registro, row);
                        continue;
                    }
                    auto aplicar = [&] {
                        if (semChave()) {
                            failed.message = QStringLiteral("O registro não traz os campos-chave do provedor %1 (%2).")
                                                 .arg(p.name, p.keyFields.join(u", "));
                            failed.rowIndex = int(i);
                            return;
                        }
                        settings.apply(*conn, row);
                        const int touched = applyRow(*conn, p, fields, delta, row, statements);
                        if (touched == 0) {
                            failed.message = p.staleMessage.isEmpty()
                                                 ? QStringLiteral("Record not found or changed by another user")
                                                 : p.staleMessage;
                            failed.rowIndex = int(i);
                        } else if (touched > 1) {
                            // Each row stands for one record; the whole call is undone.
                            failed.message = QStringLiteral("A alteração alcançou %1 registros em vez de um; nada foi gravado.")
                                                 .arg(touched);
                            failed.rowIndex = int(i);
                        } else {
                            if (row.status == TUpdateStatus::usInserted && !p.afterInsert.isEmpty())
                                runAfterInsert(*conn, p, delta, row);
                            if (p.log)
                                TChangeLog::write(*conn, registro, row);
                        }
                    };
                    conn->exec("SAVEPOINT zinvo_linha");
                    try {
                        aplicar();
                        conn->exec("RELEASE SAVEPOINT zinvo_linha");
                    } catch (const EPgError& e) {
                        conn->exec("ROLLBACK TO SAVEPOINT zinvo_linha");
                        // The row's settings went back to what they were: unknown here.
                        settings.set.clear();
                        failed.rowIndex = int(i);
                        failed.message = e.message();
                        failed.errorCode = e.sqlState().toInt(nullptr, 36);
                        failed.context = QStringLiteral("SQLSTATE %1").arg(QString::fromLatin1(e.sqlState()));
                        if (!e.constraint().isEmpty())
                            failed.context += QStringLiteral("; constraint %1").arg(e.constraint());
                    }
                    if (failed.rowIndex >= 0) {
                        failed.updateKind = kindOf(row.status);
                        failed.oldValues = row.oldValues;
                        failed.newValues = row.newValues;
                        reconcile.rows.push_back(std::move(failed));
                        ++totalErrors;
                    }
                }
                enviarLote();
                settings.clear(*conn);
                // A delta saved whole answers with no rows, and so with no fields to read them by:
                // the answer (and its copy in the apply log) stays small.
                if (reconcile.rows.empty())
                    reconcile.fields.clear();
                if (!providers.contains(p.name))
                    providers << p.name;
                results.push_back({{"Provider", in.provider.toStdString()},
                                   {"Data", toBase64(encodeReconcile(reconcile))},
                                   {"OwnerData", toBase64(in.ownerData)},
                                   {"ErrorCount", int(reconcile.rows.size())}});
            }
            if (totalErrors > 0) {
                // Nothing of a failed call is kept: the client keeps every change and saves again.
                rollback(*conn);
                return results;
            }
            // A key already stored refuses this row (it is the table's primary key), and so the
            // COMMIT of a replay.
            if (!key.isEmpty())
                conn->laterPrepared("INSERT INTO zinvo_apply_log (chave, resposta, usuario_id) VALUES ($1, $2, $3)",
                           {pgText(key), pgText(QByteArray::fromStdString(results.dump())), pgText(s.userId)});
            conn->exec("COMMIT");
            gravado = true;
            if (!providers.isEmpty())
                m_events.publish(s.schema, s.userId, providers.join(u','));
            return results;
        } catch (...) {
            // A stored answer read before the failure is the answer; any other failure of the
            // first attempt is judged by the second, which meets it again where it stands. What
            // fails once committed is never applied again.
            if (!porLinha && !gravado && guardada)
                return respostaGuardada();
            rollback(*conn);
            if (porLinha || gravado)
                throw;
        }
    }
    throw EServiceError(QStringLiteral("Falha ao aplicar as alterações."));
}

TCustomAnswer TDataSnapService::rowRequest(const TSession& s, const QString& providerName, const QByteArray& row, int,
                                           const QString& where)
{
    const TProviderDef& p = provider(providerName);
    auto conn = openRead(s, p);
    QByteArray content;
    try {
        const TDataPacket packet = decodeDataPacket(row);
        if (packet.rows.empty())
            throw EServiceError(QStringLiteral("Registro não informado."));
        if (p.keyFields.isEmpty())
            throw EServiceError(QStringLiteral("O provedor %1 não tem campos-chave.").arg(p.name));
        // The record is found by the catalogue's key fields alone, by their expressions; the
        // packet's names and flags never reach the statement.
        QStringList terms;
        std::vector<TPgParam> params;
        for (const QString& k : p.keyFields) {
            size_t at = packet.fields.size();
            for (size_t i = 0; i < packet.fields.size(); ++i)
                if (packet.fields[i].name.toUpper() == k)
                    at = i;
            if (at == packet.fields.size())
                throw EServiceError(QStringLiteral("O registro não traz o campo-chave %1 do provedor %2.").arg(k, p.name));
            params.push_back(paramOf(packet.rows[0][at], packet.fields[at].dataType));
            const bool porIndice = !isNullValue(packet.rows[0][at]);
            terms << u'(' + p.expressionOf(k) + u')' + (porIndice ? QStringLiteral(" = $") : QStringLiteral(" IS NOT DISTINCT FROM $")) +
                         QString::number(params.size());
        }
        // The client's condition may name no parameter: the key values hold $1..$n.
        const TClientSqlChecked client = checkWhere(*conn, s, p, where, {}, publishedFields(*conn, p), params);
        QString sql = p.sql + QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
        if (!p.where.isEmpty())
            sql += QStringLiteral(" AND (") + p.where + u')';
        if (!client.where.isEmpty())
            sql += QStringLiteral(" AND (") + client.where + u')';
        if (const QString own = restrictedRows(*conn, s, p, params); !own.isEmpty())
            sql += QStringLiteral(" AND (") + own + u')';
        fetch(*conn, p, sql, params, nullptr, content);
    } catch (...) {
        rollback(*conn);
        throw;
    }
    return {QByteArrayLiteral("Content-Type: application/octet-stream"), content, 200};
}

void TDataSnapService::executeSql(const QString& sql)
{
    // Statements of a connection's own state mean nothing across stateless calls: accepted and
    // left alone. Anything else would let a client change data past the providers.
    static const QRegularExpression allowed(
        QStringLiteral("\\A\\s*(SET\\s+statement_timeout\\s+(TO|=)\\s*\\d+|SAVEPOINT\\s+\\w+|RELEASE\\s+SAVEPOINT\\s+\\w+|"
                       "ROLLBACK\\s+TO\\s+SAVEPOINT\\s+\\w+)\\s*;?\\s*\\z"),
        QRegularExpression::CaseInsensitiveOption);
    if (!allowed.match(sql).hasMatch())
        throw EServiceError(QStringLiteral("Comando SQL não permitido pelo servidor."));
}

QString TDataSnapService::get(const QString& uri) const { return m_settings.published.value(uri); }

QString TDataSnapService::post(const TSession& s, const QString& uri, const QString& payload)
{
    if (uri.compare(QStringLiteral("UnificadorDados"), Qt::CaseInsensitive) == 0) {
        TRecordMerge(m_pool, m_catalogue, m_events, m_settings).run(s, payload);
        return QString();
    }
    throw EServiceError(QStringLiteral("Operação não disponível no servidor local: %1").arg(uri));
}

QString TDataSnapService::serverDateTime() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString TDataSnapService::ultimaAtualizacaoTabela(const TSession& s, const QString& table)
{
    static const QRegularExpression ident(QStringLiteral("\\A[A-Za-z_][A-Za-z0-9_]{0,62}\\z"));
    if (!ident.match(table).hasMatch())
        throw EServiceError(QStringLiteral("Tabela inválida: %1").arg(table));
    auto conn = m_pool.acquire();
    beginRead(*conn, s, m_settings.statementTimeoutMs, m_settings.cardKey);
    try {
        TProviderRights::requireTables(*conn, m_catalogue, s, {table.toLower()});
        const QByteArray sql = "SELECT to_char(max(atualizado_em), 'YYYY-MM-DD\"T\"HH24:MI:SS.US') FROM " +
                               conn->quoteIdent(s.schema.toUtf8()) + '.' + conn->quoteIdent(table.toLower().toUtf8());
        const auto stamp = conn->scalar(sql);
        conn->exec("COMMIT");
        return QString::fromUtf8(stamp.value_or(QByteArray()));
    } catch (...) {
        rollback(*conn);
        throw;
    }
}
