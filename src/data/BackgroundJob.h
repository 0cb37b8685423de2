#pragma once

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>

enum TBackgroundJobStatus { jsInProgress, jsFinished };
enum TInstanceHandling { ihDoNothing, ihDestroyWhenFinished };

// A periodic job of the background worker (TBackground). The job decides itself when it is due;
// every run lengthens its interval by 15 s, from 15 s up to 600 s, and nothing shortens it again.
//
// A descendant overrides Executar, calls TBackgroundJob::Executar first (it stamps the run and
// lengthens the interval) and then does its work. Executar runs on the worker thread: it must not
// touch forms, and data it shares with other threads it guards itself. An exception of Executar is
// logged by the worker; the job stays and runs again after its interval.
//
// The job runs until something sets Status to jsFinished (from any thread); a finished job is
// never run again. With ihDestroyWhenFinished (the default) the worker then drops its reference,
// so the job is freed unless its owner still holds one; with ihDoNothing it stays in the worker's
// list, idle, until the worker ends.
class TBackgroundJob
{
public:
    using TRelogio = std::function<QDateTime()>;

    static constexpr int IntervaloInicial = 15;
    static constexpr int IncrementoIntervalo = 15;
    static constexpr int IntervaloMaximo = 600;

    TBackgroundJob();
    virtual ~TBackgroundJob();
    TBackgroundJob(const TBackgroundJob&) = delete;
    TBackgroundJob& operator=(const TBackgroundJob&) = delete;

    // True while in progress and once the interval since the last run has passed; a job that never
    // ran is due at once.
    virtual bool DeveExecutar();
    virtual void Executar();

    // Written by the worker thread; read them there (or while the job is not in a worker).
    QDateTime UltimaExecucao() const { return m_ultimaExecucao; }  // null: never ran
    int SegundosIntervalo() const { return m_segundosIntervalo; }

    TBackgroundJobStatus Status() const { return m_status.load(); }
    void SetStatus(TBackgroundJobStatus status) { m_status.store(status); }
    TInstanceHandling InstanceHandlingMode() const { return m_instanceHandlingMode.load(); }
    void SetInstanceHandlingMode(TInstanceHandling mode) { m_instanceHandlingMode.store(mode); }

    // The clock of DeveExecutar and Executar; UTC now by default. Set it before handing the job to
    // the worker.
    void SetRelogio(TRelogio relogio);
    QDateTime Agora() const;

    // The name the worker's log uses for this job (the C++ class name by default).
    virtual QString ClassName() const;

private:
    QDateTime m_ultimaExecucao;
    int m_segundosIntervalo = IntervaloInicial;
    std::atomic<TBackgroundJobStatus> m_status{jsInProgress};
    std::atomic<TInstanceHandling> m_instanceHandlingMode{ihDestroyWhenFinished};
    TRelogio m_relogio;
};
