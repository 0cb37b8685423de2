/*
 * Runs jobs in passes on one thread. Each pass copies the job list under the mutex and walks the
 * copy, with the mutex free while a job runs. The same mutex guards the terminate flag that the
 * pauses wait on, so Terminate cuts a pause short but does not interrupt a running job.
 */
#include "BackgroundThread.h"

#include "BackgroundJob.h"
#include "Log.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TBackgroundThread::TBackgroundThread(TBackgroundTempos tempos) : m_tempos(tempos) {}

TBackgroundThread::~TBackgroundThread()
{
    // Join first: a pass still running could otherwise use members that are being destroyed.
    WaitFor();
    std::lock_guard lock(m_mutex);
    m_processos.clear();
}

void TBackgroundThread::Start()
{
    Q_ASSERT(!m_thread.joinable());
    m_thread = std::thread([this] { execute(); });
}

void TBackgroundThread::Terminate()
{
    {
        std::lock_guard lock(m_mutex);
        m_terminated = true;
    }
    m_wake.notify_all();
}

bool TBackgroundThread::Terminated() const
{
    std::lock_guard lock(m_mutex);
    return m_terminated;
}

void TBackgroundThread::WaitFor()
{
    Terminate();
    if (m_thread.joinable()) {
        // A job that got here on the worker would wait for its own thread to end.
        Q_ASSERT(m_thread.get_id() != std::this_thread::get_id());
        m_thread.join();
    }
}

void TBackgroundThread::AdicionarProcesso(std::shared_ptr<TBackgroundJob> job)
{
    Q_ASSERT(job);
    std::lock_guard lock(m_mutex);
    m_processos.push_back(std::move(job));
}

int TBackgroundThread::Count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_processos.size());
}

void TBackgroundThread::execute()
{
    while (!Terminated()) {
        ExecutarProcessos();
        pausar(m_tempos.EntrePassagens);
    }
}

void TBackgroundThread::ExecutarProcessos()
{
    // A snapshot, so no lock is held while jobs run; it also keeps a dropped job alive until the
    // pass is over.
    std::vector<std::shared_ptr<TBackgroundJob>> processos;
    {
        std::lock_guard lock(m_mutex);
        processos = m_processos;
    }
    for (auto it = processos.rbegin(); it != processos.rend(); ++it) {
        if (Terminated())
            break;
        executarProcesso(*it);
    }
}

void TBackgroundThread::executarProcesso(const std::shared_ptr<TBackgroundJob>& job)
{
    bool executou = false;
    try {
        if (job->DeveExecutar()) {
            executou = true;
            job->Executar();
        }
        // Tested even when the job did not run, so one finished from another thread leaves on the
        // next pass that reaches it.
        if (job->Status() == jsFinished && job->InstanceHandlingMode() == ihDestroyWhenFinished) {
            std::lock_guard lock(m_mutex);
            std::erase(m_processos, job);
        }
    } catch (...) {
        // DeveExecutar may have thrown before the flag was set; that failure gets the pause as
        // well.
        executou = true;
        try {
            TLog::Exception(std::current_exception(), u"Erro executando %1"_s.arg(job->ClassName()));
        } catch (...) {
            // A failing log handler must not end the worker, and there is nowhere left to report it.
        }
    }
    if (executou)
        pausar(m_tempos.EntreProcessos);
}

void TBackgroundThread::pausar(std::chrono::milliseconds duracao)
{
    std::unique_lock lock(m_mutex);
    // The predicate is tested before waiting, so an earlier Terminate returns at once, and a
    // spurious wake-up does not shorten the pause.
    m_wake.wait_for(lock, duracao, [this] { return m_terminated; });
}
