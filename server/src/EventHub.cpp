/*
 * Publishing threads append an event under a mutex and wake the waiters, which filter the queue by
 * schema and position, so one condition variable serves every schema. m_last numbers the stream:
 * the timestamp of an event, or the position given with an empty answer, serves as the since of a
 * following wait. m_mutex guards the queue, the counters and the waiter list alike.
 */
#include "EventHub.h"

#include <QDateTime>
#include <chrono>

qint64 TEventHub::publish(const QString& schema, const QString& userId, const QString& providers)
{
    std::lock_guard lock(m_mutex);
    // Timestamps keep increasing when the clock stands still or steps back: with m_last at 1000
    // and the clock at 998, the event gets 1001.
    m_last = std::max(m_last + 1, QDateTime::currentMSecsSinceEpoch());
    m_events.push_back({m_last, schema, userId, providers});
    // Bounded memory: a poller that falls this far behind refreshes from its next event on. The
    // count per schema is kept, not taken again over every event at each publish.
    size_t& sameSchema = m_perSchema[schema];
    if (++sameSchema > m_keep)
        for (auto it = m_events.begin(); it != m_events.end(); ++it)
            if (it->category == schema) {
                m_events.erase(it);
                --sameSchema;
                break;
            }
    for (Waiter& w : m_waiters)
        if (w.inShare && w.schema == schema && w.since < m_last) {
            w.inShare = false;
            --m_inShare;
        }
    m_changed.notify_all();
    return m_last;
}

qint64 TEventHub::position() const
{
    std::lock_guard lock(m_mutex);
    return m_last;
}

std::vector<TEventHub::Event> TEventHub::wait(const QString& schema, qint64 since, int timeoutMs, qint64* position)
{
    return *waitInShare(schema, since, timeoutMs, position, -1);
}

std::optional<std::vector<TEventHub::Event>> TEventHub::waitInShare(const QString& schema, qint64 since, int timeoutMs,
                                                                   qint64* position, int maxWaiting)
{
    std::unique_lock lock(m_mutex);
    // Resolved under the same lock the wait uses, so no publish can slip in between reading the
    // position and waiting.
    if (since <= 0)
        since = m_last;
    std::list<Waiter>::iterator me = m_waiters.end();
    if (maxWaiting >= 0) {
        if (m_inShare >= maxWaiting)
            return std::nullopt;
        me = m_waiters.insert(m_waiters.end(), Waiter{schema, since, true});
        ++m_inShare;
    }
    std::vector<Event> found;
    auto collect = [&] {
        for (const Event& e : m_events)
            if (e.timestamp > since && e.category == schema)
                found.push_back(e);
        return !found.empty() || m_stopped;
    };
    m_changed.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)), collect);
    if (me != m_waiters.end()) {
        // publish may already have taken this waiter out of the count; the flag prevents a second
        // decrement.
        if (me->inShare)
            --m_inShare;
        m_waiters.erase(me);
    }
    if (found.empty() && position)
        *position = std::max(since, m_last);
    return found;
}

void TEventHub::shutdown()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_changed.notify_all();
}
