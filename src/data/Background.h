#pragma once

#include "data/Singleton.h"

#include <memory>
#include <mutex>

class TBackgroundJob;
class TBackgroundThread;

// The process's background worker (see TBackgroundThread), started on the first Instance call.
// Jobs: the analytics batch sender and the integration-catalogue loader.
class TBackground : public TSingleton<TBackground>
{
    friend class TSingleton<TBackground>;

public:
    // The job runs from the worker's next pass on. Jobs added after Finalizar never run; the worker
    // drops them at once.
    void AdicionarProcesso(std::shared_ptr<TBackgroundJob> job);

    // Program end: wakes the worker, waits for a running job, joins and releases the jobs. Call it
    // before the logs are released; it is also done (once) when the instance is destroyed.
    void Finalizar();

private:
    TBackground();
    ~TBackground();

    std::mutex m_mutex;
    std::unique_ptr<TBackgroundThread> m_thread;
};
