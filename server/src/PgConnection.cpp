#include "PgConnection.h"

namespace {

// The arrays libpq takes for the parameters of one statement.
struct TPgParamArrays
{
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;
    explicit TPgParamArrays(const std::vector<TPgParam>& params)
    {
        for (const TPgParam& p : params) {
            values.push_back(p.value ? p.value->constData() : nullptr);
            lengths.push_back(p.value ? int(p.value->size()) : 0);
            formats.push_back(p.binary ? 1 : 0);
            types.push_back(p.type);
        }
    }
};

} // namespace

TPgConnection::TPgConnection(const QByteArray& connInfo) : m_conn(PQconnectdb(connInfo.constData()))
{
    if (!ok())
        throw EPgError(QStringLiteral("Não foi possível conectar ao banco de dados: %1")
                           .arg(QString::fromUtf8(PQerrorMessage(m_conn.get())).trimmed()));
}

TPgResult TPgConnection::check(PGresult* raw)
{
    TPgResult r(raw);
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return r;
    if (!r)
        throw EPgError(QString::fromUtf8(PQerrorMessage(m_conn.get())).trimmed());
    const char* primary = PQresultErrorField(r.get(), PG_DIAG_MESSAGE_PRIMARY);
    const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
    const char* constraint = PQresultErrorField(r.get(), PG_DIAG_CONSTRAINT_NAME);
    throw EPgError(QString::fromUtf8(primary ? primary : PQresultErrorMessage(r.get())).trimmed(),
                   QByteArray(state ? state : ""), QString::fromUtf8(constraint ? constraint : ""));
}

TPgResult TPgConnection::exec(const QByteArray& sql) { return check(PQexec(m_conn.get(), sql.constData())); }

TPgResult TPgConnection::exec(const QByteArray& sql, const std::vector<TPgParam>& params)
{
    const TPgParamArrays a(params);
    return check(PQexecParams(m_conn.get(), sql.constData(), int(params.size()), a.types.data(), a.values.data(),
                              a.lengths.data(), a.formats.data(), 0));
}

void TPgConnection::send(const QByteArray& sql)
{
    if (!PQsendQuery(m_conn.get(), sql.constData()))
        throw EPgError(QString::fromUtf8(PQerrorMessage(m_conn.get())).trimmed());
}

void TPgConnection::finish()
{
    // The last result carries the outcome; those before it are cleared as they come.
    TPgResult last;
    while (PGresult* r = PQgetResult(m_conn.get()))
        last.reset(r);
    check(last.release());
}

std::optional<QByteArray> TPgConnection::scalar(const QByteArray& sql, const std::vector<TPgParam>& params)
{
    TPgResult r = exec(sql, params);
    if (PQntuples(r.get()) == 0 || PQnfields(r.get()) == 0 || PQgetisnull(r.get(), 0, 0))
        return std::nullopt;
    return QByteArray(PQgetvalue(r.get(), 0, 0), PQgetlength(r.get(), 0, 0));
}

std::vector<QByteArray> TPgConnection::describe(const QByteArray& sql, const std::vector<Oid>& types)
{
    check(PQprepare(m_conn.get(), "", sql.constData(), int(types.size()), types.data()));
    TPgResult r = check(PQdescribePrepared(m_conn.get(), ""));
    std::vector<QByteArray> names;
    for (int i = 0; i < PQnfields(r.get()); ++i)
        names.emplace_back(PQfname(r.get(), i));
    return names;
}

QByteArray TPgConnection::quoteIdent(const QByteArray& name) const
{
    char* q = PQescapeIdentifier(m_conn.get(), name.constData(), size_t(name.size()));
    if (!q)
        throw EPgError(QString::fromUtf8(PQerrorMessage(m_conn.get())).trimmed());
    QByteArray out(q);
    PQfreemem(q);
    return out;
}
