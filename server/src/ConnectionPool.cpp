/*
 * Runs queued jobs on threads started on demand, which wait for more work until shutdown() drains
 * the queue and joins them.
 */
#include "ConnectionPool.h"

void TConnectionPool::enqueue(std::function<void()> fn)
{
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(fn));
    // Compared with the queue length, not zero: a notified thread counts as idle until it wakes,
    // so one idle thread and two jobs need another thread.
    if (m_idle < m_jobs.size() && m_threads.size() < m_max)
        m_threads.emplace_back([this] { work(); });
    m_changed.notify_one();
}

void TConnectionPool::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_changed.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        --m_idle;
        if (m_jobs.empty())
            return;
        auto fn = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        fn();
        lock.lock();
    }
}

void TConnectionPool::shutdown()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        // Joined outside the lock, which work() needs to finish; a second call finds no threads.
        threads.swap(m_threads);
    }
    m_changed.notify_all();
    for (std::thread& t : threads)
        t.join();
}
