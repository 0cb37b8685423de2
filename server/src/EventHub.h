#pragma once

#include <QHash>
#include <QString>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <vector>

// Refresh events of committed applies, per schema, for the notification long poll.
class TEventHub
{
public:
    struct Event
    {
        qint64 timestamp = 0;
        QString category; // the schema
        QString userId;
        QString providers; // comma-separated provider names
    };

    explicit TEventHub(size_t keepPerSchema = 1000) : m_keep(keepPerSchema) {}

    qint64 publish(const QString& schema, const QString& userId, const QString& providers);
    // Events of `schema` after `since` (since <= 0: after the current position), waiting up to
    // `timeoutMs` for the first; `position` receives the stream position when nothing came.
    std::vector<Event> wait(const QString& schema, qint64 since, int timeoutMs, qint64* position);
    // The same for a share of at most `maxWaiting` waiters: past it std::nullopt at once. A waiter
    // an event answers leaves the share at the publish, not when its thread gets round to it: the
    // polls a publish answers all come back at once, while their threads are still finishing.
    std::optional<std::vector<Event>> waitInShare(const QString& schema, qint64 since, int timeoutMs, qint64* position,
                                                  int maxWaiting);
    qint64 position() const;
    // Wakes every waiter (server shut-down).
    void shutdown();

private:
    size_t m_keep;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Event> m_events; // oldest first, timestamps strictly increasing
    QHash<QString, size_t> m_perSchema; // events of each schema in m_events
    qint64 m_last = 0;
    bool m_stopped = false;
    struct Waiter
    {
        QString schema;
        qint64 since = 0;
        bool inShare = true;
    };
    std::list<Waiter> m_waiters;
    int m_inShare = 0;
};
