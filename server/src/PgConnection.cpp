#include "PgConnection.h"

#include <utility>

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

// Prepared statements kept per connection at most; past that they all go and the count restarts
// (statements a caller builds with values in their text would pile up otherwise).
constexpr size_t kMaxPrepared = 256;

std::string preparedKey(const QByteArray& sql, const std::vector<TPgParam>& params)
{
    std::string key;
    key.reserve(size_t(sql.size()) + params.size() * sizeof(Oid) + 1);
    for (const TPgParam& p : params)
        key.append(reinterpret_cast<const char*>(&p.type), sizeof(Oid));
    key.push_back('\0');
    key.append(sql.constData(), size_t(sql.size()));
    return key;
}

// Whether a statement's text could prepare one by SQL (the word PREPARE, in any case): such a
// statement outlives the reset, so the session is then discarded whole. Ours are prepared by the
// protocol. A false alarm (the word in a value) costs only that discard.
bool mentionsPrepare(const QByteArray& sql)
{
    static constexpr char kWord[] = "prepare";
    constexpr qsizetype kLen = sizeof(kWord) - 1;
    const auto partOfName = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
               (static_cast<unsigned char>(c) & 0x80);
    };
    const char* d = sql.constData();
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i + kLen <= n; ++i) {
        if ((d[i] | 0x20) != 'p' || (i > 0 && partOfName(d[i - 1])))
            continue;
        qsizetype k = 1;
        while (k < kLen && (d[i + k] | 0x20) == kWord[k])
            ++k;
        if (k == kLen && (i + kLen == n || !partOfName(d[i + kLen])))
            return true;
    }
    return false;
}

// The connection's own last error; a connection left broken by it is a lost database.
EPgError erroDaConexao(PGconn* c)
{
    return EPgError(QString::fromUtf8(PQerrorMessage(c)).trimmed()).setConnectionLost(PQstatus(c) == CONNECTION_BAD);
}

} // namespace

TPgConnection::TPgConnection(const QByteArray& connInfo) : m_conn(PQconnectdb(connInfo.constData()))
{
    if (!ok())
        throw EPgError(QStringLiteral("Não foi possível conectar ao banco de dados: %1")
                           .arg(QString::fromUtf8(PQerrorMessage(m_conn.get())).trimmed()))
            .setConnectionLost(true);
}

TPgResult TPgConnection::check(PGresult* raw)
{
    TPgResult r(raw);
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return r;
    if (!r)
        throw erroDaConexao(m_conn.get());
    const char* primary = PQresultErrorField(r.get(), PG_DIAG_MESSAGE_PRIMARY);
    const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
    const char* constraint = PQresultErrorField(r.get(), PG_DIAG_CONSTRAINT_NAME);
    throw EPgError(QString::fromUtf8(primary ? primary : PQresultErrorMessage(r.get())).trimmed(),
                   QByteArray(state ? state : ""), QString::fromUtf8(constraint ? constraint : ""))
        .setConnectionLost(PQstatus(m_conn.get()) == CONNECTION_BAD);
}

TPgResult TPgConnection::exec(const QByteArray& sql)
{
    if (!m_later.empty() || m_piped) {
        // One statement goes in the pipeline; several (simple protocol only) after it.
        if (!sql.contains(';'))
            return pipeline(&sql, {});
        pipeline(nullptr, {});
    }
    note(sql);
    return check(PQexec(m_conn.get(), sql.constData()));
}

TPgResult TPgConnection::exec(const QByteArray& sql, const std::vector<TPgParam>& params)
{
    if (!m_later.empty() || m_piped)
        return pipeline(&sql, params);
    note(sql);
    const TPgParamArrays a(params);
    return check(PQexecParams(m_conn.get(), sql.constData(), int(params.size()), a.types.data(), a.values.data(),
                              a.lengths.data(), a.formats.data(), 0));
}

void TPgConnection::later(const QByteArray& sql, std::vector<TPgParam> params)
{
    m_later.push_back({sql, std::move(params)});
}

void TPgConnection::laterPrepared(const QByteArray& sql, std::vector<TPgParam> params)
{
    m_later.push_back({sql, std::move(params), true});
}

void TPgConnection::laterPrepared(const QByteArray& sql, std::vector<TPgParam> params, TPgResultSink onResult)
{
    m_later.push_back({sql, std::move(params), true, std::move(onResult)});
}

void TPgConnection::flush()
{
    if (!m_later.empty() || m_piped)
        pipeline(nullptr, {});
}

void TPgConnection::dropLater()
{
    m_later.clear();
    // What was sent already is read and let go; the caller's rollback undoes it.
    if (m_piped) {
        try {
            pipeline(nullptr, {});
        } catch (const EPgError&) {
        }
    }
}

TPgResult TPgConnection::execPrepared(const QByteArray& sql, const std::vector<TPgParam>& params)
{
    return pipeline(&sql, params, true);
}

void TPgConnection::sendOne(const QByteArray& texto, const std::vector<TPgParam>& valores, bool preparar)
{
    PGconn* c = m_conn.get();
    const TPgParamArrays a(valores);
    if (!preparar) {
        note(texto);
        m_pipe.sent = m_pipe.sent && PQsendQueryParams(c, texto.constData(), int(valores.size()), a.types.data(),
                                                       a.values.data(), a.lengths.data(), a.formats.data(), 0);
        ++m_pipe.answers;
        return;
    }
    std::string chave = preparedKey(texto, valores);
    auto it = m_prepared.find(chave);
    if (it == m_prepared.end()) {
        note(texto);
        const QByteArray nome = "zinvo_p" + QByteArray::number(++m_preparedSerial);
        m_pipe.sent = m_pipe.sent && PQsendPrepare(c, nome.constData(), texto.constData(), int(valores.size()), a.types.data());
        m_pipe.prepared.emplace_back(m_pipe.answers++, chave);
        it = m_prepared.emplace(std::move(chave), nome).first;
    }
    m_pipe.sent = m_pipe.sent && PQsendQueryPrepared(c, it->second.constData(), int(valores.size()), a.values.data(),
                                                     a.lengths.data(), a.formats.data(), 0);
    ++m_pipe.answers;
}

void TPgConnection::sendQueued()
{
    PGconn* c = m_conn.get();
    if (!m_piped) {
        if (!PQenterPipelineMode(c))
            throw erroDaConexao(c);
        m_piped = true;
        m_pipe = {};
        if (m_prepared.size() >= kMaxPrepared) {
            m_prepared.clear();
            m_pipe.sent = PQsendQueryParams(c, "DEALLOCATE ALL", 0, nullptr, nullptr, nullptr, nullptr, 0);
            ++m_pipe.answers;
        }
    }
    std::vector<TLater> fila = std::exchange(m_later, {});
    for (TLater& l : fila) {
        sendOne(l.sql, l.params, l.prepared);
        if (l.onResult)
            m_pipe.sinks.emplace_back(m_pipe.answers - 1, std::move(l.onResult));
    }
}

void TPgConnection::sendLater()
{
    if (m_later.empty())
        return;
    sendQueued();
    // Whatever libpq still holds goes now; the database works on it while the caller builds the
    // next statements.
    m_pipe.sent = m_pipe.sent && PQflush(m_conn.get()) == 0;
}

TPgResult TPgConnection::pipeline(const QByteArray* sql, const std::vector<TPgParam>& params, bool prepared)
{
    PGconn* c = m_conn.get();
    sendQueued();
    if (sql)
        sendOne(*sql, params, prepared);
    TPipe pipe = std::exchange(m_pipe, {});
    m_piped = false;
    pipe.sent = pipe.sent && PQpipelineSync(c);
    if (!pipe.sent) {
        const EPgError e = erroDaConexao(c);
        PQexitPipelineMode(c);
        // Whether the server got them is unknown: they are prepared again under new names.
        for (const auto& [_, chave] : pipe.prepared)
            m_prepared.erase(chave);
        throw e;
    }
    // Each statement's results end with a null; the sync point closes the pipeline. After a
    // failure the statements behind it come back aborted.
    TPgResult primeiroErro, ultimo;
    const size_t n = pipe.answers;
    auto preparado = pipe.prepared.begin();
    auto leitor = pipe.sinks.begin();
    for (size_t i = 0; i < n; ++i) {
        const bool dePreparo = preparado != pipe.prepared.end() && preparado->first == i;
        const TPgResultSink* sink = leitor != pipe.sinks.end() && leitor->first == i ? &(leitor++)->second : nullptr;
        bool criado = false;
        while (PGresult* r = PQgetResult(c)) {
            const ExecStatusType st = PQresultStatus(r);
            criado = criado || (dePreparo && st == PGRES_COMMAND_OK);
            const bool bom = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
            if (!bom && st != PGRES_PIPELINE_ABORTED && !primeiroErro) {
                primeiroErro.reset(r);
            } else if (sql && i + 1 == n && st != PGRES_PIPELINE_ABORTED) {
                ultimo.reset(r);
            } else {
                if (sink && bom)
                    (*sink)(r);
                PQclear(r);
            }
        }
        if (dePreparo) {
            if (!criado)
                m_prepared.erase(preparado->second);
            ++preparado;
        }
    }
    if (PGresult* r = PQgetResult(c))
        PQclear(r);
    const bool saiu = PQexitPipelineMode(c);
    if (primeiroErro)
        check(primeiroErro.release());
    if (!saiu)
        throw erroDaConexao(c);
    return sql ? check(ultimo.release()) : TPgResult();
}

void TPgConnection::note(const QByteArray& sql)
{
    m_sqlPrepared = m_sqlPrepared || mentionsPrepare(sql);
}

void TPgConnection::sendReset()
{
    // DISCARD ALL, but the statements this object prepared stay with their plans: each is a
    // statement of the server's own, named by its text, and holds nothing of whoever ran it.
    // After a statement that may have prepared one by SQL, finish() discards everything.
    send("CLOSE ALL; SET SESSION AUTHORIZATION DEFAULT; RESET ALL; UNLISTEN *; SELECT pg_advisory_unlock_all(); "
         "DISCARD TEMP; DISCARD SEQUENCES");
    m_resetSent = true;
}

void TPgConnection::send(const QByteArray& sql)
{
    // What a reset would undo is never sent; what went already is read first.
    dropLater();
    m_resetSent = false;
    note(sql);
    if (!PQsendQuery(m_conn.get(), sql.constData()))
        throw erroDaConexao(m_conn.get());
}

void TPgConnection::finish()
{
    // The last result carries the outcome; those before it are cleared as they come.
    TPgResult last;
    while (PGresult* r = PQgetResult(m_conn.get()))
        last.reset(r);
    const bool reset = std::exchange(m_resetSent, false);
    check(last.release());
    if (reset && m_sqlPrepared) {
        m_prepared.clear();
        check(PQexec(m_conn.get(), "DISCARD ALL"));
        m_sqlPrepared = false;
    }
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
