/*
 * Runs a producer thread that repeats one FETCH and queues the results, while next() hands them
 * out in order. The mutex covers the queue and the flags but not the FETCH itself, so the caller
 * can take batches while the database works.
 */
#include "PgCursorReader.h"

#include <QElapsedTimer>

TPgCursorReader::TPgCursorReader(TPgConnection& conn, const QByteArray& cursor, int batchRows, int timeoutMs,
                                 int batchesAhead)
    : m_conn(conn), m_fetch("FETCH " + QByteArray::number(batchRows) + " FROM " + cursor), m_batchRows(batchRows),
      m_ahead(size_t(std::max(1, batchesAhead))), m_timeoutMs(timeoutMs)
{
    Q_ASSERT(batchRows > 0);
    // Started last, since run() uses the members at once.
    m_thread = std::thread([this] { run(); });
}

TPgCursorReader::~TPgCursorReader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void TPgCursorReader::run()
{
    QElapsedTimer elapsed;
    elapsed.start();
    try {
        for (;;) {
            TPgResult r = m_conn.exec(m_fetch);
            // A short batch ends the cursor. With 200 rows and batches of 100, a third, empty
            // batch is fetched and queued before the end is known.
            const bool last = PQntuples(r.get()) < m_batchRows;
            if (m_timeoutMs > 0 && elapsed.elapsed() > m_timeoutMs)
                throw EPgError(QStringLiteral("canceling statement due to statement timeout"), "57014");
            std::unique_lock lock(m_mutex);
            // The batch in hand waits here for room, so one more than m_ahead may be held in
            // memory.
            m_changed.wait(lock, [this] { return m_stop || m_batches.size() < m_ahead; });
            if (m_stop)
                return;
            m_batches.push_back(std::move(r));
            m_done = last;
            m_changed.notify_all();
            if (last)
                return;
        }
    } catch (...) {
        std::lock_guard lock(m_mutex);
        m_error = std::current_exception();
        m_changed.notify_all();
    }
}

TPgResult TPgCursorReader::next()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_batches.empty() || m_done || m_error; });
    // Queued batches go out before an error is raised, so rows read ahead of a failure still reach
    // the caller.
    if (!m_batches.empty()) {
        TPgResult r = std::move(m_batches.front());
        m_batches.pop_front();
        m_changed.notify_all();
        return r;
    }
    if (m_error)
        std::rethrow_exception(m_error);
    return {};
}
