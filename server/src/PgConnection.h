#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// A database error with the fields the server hands back to the client.
class EPgError : public EDatabaseError
{
public:
    EPgError(const QString& message, QByteArray sqlState = {}, QString constraint = {})
        : EDatabaseError(message), m_sqlState(std::move(sqlState)), m_constraint(std::move(constraint)) {}
    [[noreturn]] void raise() const override { throw *this; }
    const QByteArray& sqlState() const { return m_sqlState; }
    const QString& constraint() const { return m_constraint; }
    bool isStatementTimeout() const { return m_sqlState == "57014"; }
    // The database could not be reached, or dropped the connection: nothing of the statement is
    // the caller's fault, and the same call may succeed once the database is back.
    bool isConnectionLost() const
    {
        return m_connectionLost || m_sqlState.startsWith("08") || m_sqlState == "57P01" || m_sqlState == "57P02" ||
               m_sqlState == "57P03";
    }
    EPgError& setConnectionLost(bool lost)
    {
        m_connectionLost = lost;
        return *this;
    }

private:
    QByteArray m_sqlState;
    QString m_constraint;
    bool m_connectionLost = false;
};

// One parameter of a statement: text form, or raw bytes when binary (bytea); nullopt is Null.
struct TPgParam
{
    std::optional<QByteArray> value;
    bool binary = false;
    Oid type = 0;
};

// The answer of a queued statement, handed over while the pipeline it went in is read; never
// called when the statement failed or was aborted. It must not throw.
using TPgResultSink = std::function<void(PGresult*)>;

struct TPgResultDeleter { void operator()(PGresult* r) const { PQclear(r); } };
using TPgResult = std::unique_ptr<PGresult, TPgResultDeleter>;

// A libpq connection that raises EPgError on every failed statement.
class TPgConnection
{
public:
    explicit TPgConnection(const QByteArray& connInfo);
    PGconn* handle() const { return m_conn.get(); }
    bool ok() const { return PQstatus(m_conn.get()) == CONNECTION_OK; }

    TPgResult exec(const QByteArray& sql);
    TPgResult exec(const QByteArray& sql, const std::vector<TPgParam>& params);
    // A statement sent without waiting for its answer, so that the caller's own work overlaps the
    // round trip; finish() reads the answer. Until then the connection takes no other statement
    // (exec() would drop the pending answer unread).
    void send(const QByteArray& sql);
    void finish();
    // A statement whose answer nobody reads (a setting, a log row): queued, and sent in one
    // pipeline with the next statement that is waited for (exec, scalar), so that it costs no
    // round trip of its own. A failure among the queued ones is raised by that statement, as the
    // first failure of the pipeline; a rollback or a reset drops what is still queued.
    void later(const QByteArray& sql, std::vector<TPgParam> params);
    // The same for statements run again and again with other values: prepared once per
    // connection (by text and parameter types, in the pipeline of their first run) and then
    // only executed, which spares parsing and planning them each time. Only for statements with
    // no result columns or fixed ones (a change of a table never changes what a prepared one
    // returns): writes without RETURNING, settings.
    TPgResult execPrepared(const QByteArray& sql, const std::vector<TPgParam>& params);
    void laterPrepared(const QByteArray& sql, std::vector<TPgParam> params);
    // Queued likewise, for a statement whose answer is read all the same (a row's count): many
    // such travel in one round trip, and each answer reaches its sink when the pipeline is read,
    // by whichever waited statement or flush() sends it.
    void laterPrepared(const QByteArray& sql, std::vector<TPgParam> params, TPgResultSink onResult);
    // Sends what is queued without waiting for it, so that the database runs it while the caller
    // builds what follows; its answers are read with the next waited statement, as if it had
    // stayed queued (a failure is raised there, a rollback or a reset reads and drops them).
    void sendLater();
    // Sends what is queued and reads it, raising its first failure.
    void flush();
    // Back to a fresh session for the next caller (role, settings, cursors, listens, locks,
    // temporary tables), sent without waiting like send(); the prepared statements stay.
    void sendReset();
    void dropLater();
    bool hasLater() const { return !m_later.empty() || m_piped; }
    // The first column of the first row, or nullopt when there is no row or it is Null.
    std::optional<QByteArray> scalar(const QByteArray& sql, const std::vector<TPgParam>& params = {});

    // Names of the result columns of one statement with $n parameters of the given types (0:
    // inferred by the database), without running it.
    std::vector<QByteArray> describe(const QByteArray& sql, const std::vector<Oid>& types);

    // Text of an identifier quoted for SQL.
    QByteArray quoteIdent(const QByteArray& name) const;

    // The result when it succeeded; else EPgError with the database's fields.
    TPgResult check(PGresult* r);

private:
    struct TLater
    {
        QByteArray sql;
        std::vector<TPgParam> params;
        bool prepared = false;
        TPgResultSink onResult;
    };
    // The queued statements, then the given one when there is one, in one pipeline.
    TPgResult pipeline(const QByteArray* sql, const std::vector<TPgParam>& params, bool prepared = false);
    // Into the open pipeline (opened first): the queued statements, or one statement.
    void sendQueued();
    void sendOne(const QByteArray& sql, const std::vector<TPgParam>& params, bool prepared);
    // The open pipeline: whether every send succeeded, how many answers it owes, the statements
    // prepared in it and the sinks of answers, by their place among the answers.
    struct TPipe
    {
        bool sent = true;
        size_t answers = 0;
        std::vector<std::pair<size_t, std::string>> prepared;
        std::vector<std::pair<size_t, TPgResultSink>> sinks;
    };
    TPipe m_pipe;
    bool m_piped = false;

    struct Deleter { void operator()(PGconn* c) const { PQfinish(c); } };
    std::unique_ptr<PGconn, Deleter> m_conn;
    std::vector<TLater> m_later;
    // Statement name by parameter types and text.
    std::unordered_map<std::string, QByteArray> m_prepared;
    int m_preparedSerial = 0;
    bool m_resetSent = false;
    // A statement sent since the last full discard may have prepared one by SQL.
    bool m_sqlPrepared = false;
    void note(const QByteArray& sql);
};

inline TPgParam pgText(const QByteArray& v) { return TPgParam{v}; }
inline TPgParam pgText(const QString& v) { return TPgParam{v.toUtf8()}; }
