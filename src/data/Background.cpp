/*
 * Starts a worker thread on construction and hands it jobs until Finalizar takes it away; the
 * mutex guards the pointer.
 */
#include "Background.h"

#include "BackgroundJob.h"
#include "BackgroundThread.h"

TBackground::TBackground() : m_thread(std::make_unique<TBackgroundThread>())
{
    m_thread->Start();
}

TBackground::~TBackground()
{
    Finalizar();
}

void TBackground::AdicionarProcesso(std::shared_ptr<TBackgroundJob> job)
{
    std::lock_guard lock(m_mutex);
    if (m_thread)
        m_thread->AdicionarProcesso(std::move(job));
}

void TBackground::Finalizar()
{
    std::unique_ptr<TBackgroundThread> thread;
    {
        std::lock_guard lock(m_mutex);
        // Leaves m_thread null, so later jobs are dropped and a second Finalizar does nothing.
        thread = std::move(m_thread);
    }
    // Outside the lock: a running job may still add another job meanwhile.
    thread.reset();
}
