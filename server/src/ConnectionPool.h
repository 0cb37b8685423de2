#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <httplib.h>
#include <mutex>
#include <thread>
#include <vector>

// The threads that serve the HTTP connections: one per open connection, made when a connection
// finds none free, up to a bound; past it connections wait in line. Idle keep-alive connections
// and long polls each hold a thread here, never one of a fixed handful, so they do not keep the
// ordinary calls waiting.
class TConnectionPool : public httplib::TaskQueue
{
public:
    explicit TConnectionPool(size_t maxThreads) : m_max(std::max<size_t>(1, maxThreads)) {}
    ~TConnectionPool() override { shutdown(); }

    void enqueue(std::function<void()> fn) override;
    // Serves the connections in line, then ends every thread.
    void shutdown() override;

private:
    void work();

    size_t m_max;
    size_t m_idle = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
    std::deque<std::function<void()>> m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};
