#pragma once

#include "PgConnection.h"

#include <condition_variable>
#include <mutex>
#include <utility>

// A bounded pool of the request sessions' database connections. A connection goes back to the
// pool only clean: every call's role, settings, locks, cursors, prepared statements and
// temporary objects are discarded before another call may use it.
class TPgPool
{
public:
    TPgPool(QByteArray connInfo, int maxConnections);

    class Lease
    {
    public:
        Lease(TPgPool& pool, std::unique_ptr<TPgConnection> conn) : m_pool(&pool), m_conn(std::move(conn)) {}
        Lease(Lease&& o) noexcept
            : m_pool(std::exchange(o.m_pool, nullptr)), m_conn(std::move(o.m_conn)), m_discard(o.m_discard) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        TPgConnection* operator->() const { return m_conn.get(); }
        TPgConnection& operator*() const { return *m_conn; }
        // A connection left in a failed or unknown state is closed instead of reused.
        void discard() { m_discard = true; }

    private:
        TPgPool* m_pool;
        std::unique_ptr<TPgConnection> m_conn;
        bool m_discard = false;
    };
    Lease acquire();
    const QByteArray& connInfo() const { return m_connInfo; }

    // Refuses a session that is a superuser or could become one.
    static void prepareSession(TPgConnection& conn);

private:
    void release(std::unique_ptr<TPgConnection> conn, bool discard);
    QByteArray m_connInfo;
    int m_max;
    int m_open = 0;
    std::vector<std::unique_ptr<TPgConnection>> m_idle;
    std::mutex m_mutex;
    std::condition_variable m_freed;
};
