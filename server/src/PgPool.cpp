#include "PgPool.h"

TPgPool::TPgPool(QByteArray connInfo, int maxConnections) : m_connInfo(std::move(connInfo)), m_max(std::max(1, maxConnections)) {}

void TPgPool::prepareSession(TPgConnection& conn)
{
    // The session settings (DMY dates, standard strings, English messages) are the login role's
    // own, so each reset between calls brings them back.
    const auto privileged = conn.scalar("SELECT (r.rolsuper OR r.rolbypassrls OR EXISTS (SELECT 1 FROM pg_roles s "
                                        "WHERE s.rolsuper AND pg_has_role(r.oid, s.oid, 'MEMBER')))::text "
                                        "FROM pg_roles r WHERE r.rolname = session_user");
    if (privileged != QByteArray("false"))
        throw EPgError(QStringLiteral("As sessões de requisição não podem ser de um superusuário."));
}

TPgPool::Lease TPgPool::acquire()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_freed.wait(lock, [this] { return !m_idle.empty() || m_open < m_max; });
        if (m_idle.empty())
            break;
        auto conn = std::move(m_idle.back());
        m_idle.pop_back();
        lock.unlock();
        // The reset sent when it came back has long been answered.
        bool clean = false;
        try {
            conn->finish();
            clean = PQtransactionStatus(conn->handle()) == PQTRANS_IDLE;
        } catch (const EPgError&) {
        }
        if (clean)
            return Lease(*this, std::move(conn));
        conn.reset();
        lock.lock();
        --m_open;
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
    if (conn && !discard) {
        // Back to the login role and its settings, no session lock, cursor, LISTEN or temporary
        // table left (the server's own prepared statements stay). Sent without waiting, the
        // call's answer is not held up: the next acquire reads the reset's answer before it hands
        // the connection out.
        try {
            conn->sendReset();
        } catch (const EPgError&) {
            discard = true;
        }
    }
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
