#pragma once

#include "PgConnection.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

// Reads an open cursor of a connection in batches on a thread of its own, a few batches ahead of
// the caller, so the database produces rows while the caller writes the ones already read.
// The connection is the reader's until it is destroyed; the destructor waits for the batch under
// way and leaves the transaction as it is. The whole read is held to timeoutMs (0: none), as the
// single statement it stands for would be.
class TPgCursorReader
{
public:
    TPgCursorReader(TPgConnection& conn, const QByteArray& cursor, int batchRows, int timeoutMs,
                    int batchesAhead = 8);
    ~TPgCursorReader();
    TPgCursorReader(const TPgCursorReader&) = delete;
    TPgCursorReader& operator=(const TPgCursorReader&) = delete;

    // The next batch, null after the last one. Raises the error the database gave, if any.
    TPgResult next();

private:
    void run();

    TPgConnection& m_conn;
    const QByteArray m_fetch;
    const int m_batchRows;
    const size_t m_ahead;
    const int m_timeoutMs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<TPgResult> m_batches;
    std::exception_ptr m_error;
    bool m_done = false;
    bool m_stop = false;
    std::thread m_thread;
};
