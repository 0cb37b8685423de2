#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TBackgroundJob;

// Pauses of the worker loop; shorter ones only in tests.
struct TBackgroundTempos
{
    std::chrono::milliseconds EntrePassagens{500};  // after each pass over the jobs
    std::chrono::milliseconds EntreProcessos{100};  // after each job that ran (or failed)
};

// The worker thread of TBackground: until terminated, one pass over its jobs, then a pause.
// A pass walks the jobs from the last added to the first; each due job runs, a finished job with
// ihDestroyWhenFinished leaves the list, and an exception is logged as "Erro executando <class>"
// without stopping the pass. Every job that ran is followed by a pause, so a pass that runs k jobs
// takes at least k pauses.
//
// The list lock is held only for list operations, never while a job runs: adding a job never waits
// for a pass, and a job added during a pass is seen from the next pass on.
//
// Terminate wakes the worker from any pause; a pass ends after the job that is running. The
// destructor terminates, waits for that job, joins and releases the list.
class TBackgroundThread
{
public:
    explicit TBackgroundThread(TBackgroundTempos tempos = {});
    ~TBackgroundThread();
    TBackgroundThread(const TBackgroundThread&) = delete;
    TBackgroundThread& operator=(const TBackgroundThread&) = delete;

    // Starts the worker (once).
    void Start();
    void Terminate();
    bool Terminated() const;
    // Terminates, then waits for the worker to end (nothing when it never started).
    void WaitFor();

    void AdicionarProcesso(std::shared_ptr<TBackgroundJob> job);
    int Count() const;

    // One pass on the caller's thread; the worker calls it, and tests may call it on a thread that
    // was never started.
    void ExecutarProcessos();

private:
    void execute();
    void executarProcesso(const std::shared_ptr<TBackgroundJob>& job);
    // Pauses, or returns early when terminated.
    void pausar(std::chrono::milliseconds duracao);

    const TBackgroundTempos m_tempos;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_terminated = false;  // under m_mutex
    std::vector<std::shared_ptr<TBackgroundJob>> m_processos;  // under m_mutex
    std::thread m_thread;
};
