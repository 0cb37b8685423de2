#include "PgPool.h"

TPgPool::TPgPool(QByteArray connInfo, int maxConnections) : m_connInfo(std::move(connInfo)), m_max(std::max(1, maxConnections)) {}

void TPgPool::prepareSession(TPgConnection& conn)
{
    conn.exec("SET DateStyle TO 'ISO, DMY'");
    conn.exec("SET standard_conforming_strings TO on");
    conn.exec("SET client_encoding TO 'UTF8'");
    // English messages keep the markers the client classifies errors by; only a superuser may
    // choose them per session, otherwise the cluster's setting stays.
    if (conn.scalar("SELECT rolsuper::text FROM pg_roles WHERE rolname = current_user") == QByteArray("true"))
        conn.exec("SET lc_messages TO 'C'");
}

TPgPool::Lease TPgPool::acquire()
{
    std::unique_lock lock(m_mutex);
    m_freed.wait(lock, [this] { return !m_idle.empty() || m_open < m_max; });
    if (!m_idle.empty()) {
        auto conn = std::move(m_idle.back());
        m_idle.pop_back();
        return Lease(*this, std::move(conn));
    }
    ++m_open;
    lock.unlock();
    try {
        auto conn = std::make_unique<TPgConnection>(m_connInfo);
        prepareSession(*conn);
        return Lease(*this, std::move(conn));
    } catch (...) {
        std::lock_guard again(m_mutex);
        --m_open;
        m_freed.notify_one();
        throw;
    }
}

void TPgPool::release(std::unique_ptr<TPgConnection> conn, bool discard)
{
    if (conn && !discard && (!conn->ok() || PQtransactionStatus(conn->handle()) != PQTRANS_IDLE))
        discard = true;
    std::lock_guard lock(m_mutex);
    if (discard || !conn)
        --m_open;
    else
        m_idle.push_back(std::move(conn));
    m_freed.notify_one();
}

TPgPool::Lease::~Lease()
{
    if (m_pool)
        m_pool->release(std::move(m_conn), m_discard);
}
