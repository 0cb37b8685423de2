/*
 * Collects the texts sent to the log facade so that tests can look at them afterwards. A single
 * instance serves the process; instance() joins it to the facade again on each call, and limpar()
 * empties it between uses. All texts go into one list, with information and exception texts copied
 * to lists of their own.
 */
#pragma once

#include "data/ILog.h"
#include "data/Log.h"
#include "platform/Exception.h"

#include <QStringList>
#include <memory>
#include <mutex>

// Keeps every text the log facade hands to its handlers.
class TLogCaptura : public ILog
{
public:
    static TLogCaptura& instance()
    {
        // The static pointer remains an owner, so the returned reference stays valid even after
        // the facade lets its handlers go.
        static const std::shared_ptr<TLogCaptura> c = std::make_shared<TLogCaptura>();
        // A test that ended the facade (TLog::Release) took every handler away: join again.
        try {
            TLog::AddHandler(c);
        } catch (const ::Exception&) {
            // Still registered.
        }
        return *c;
    }
    QString Name() const override { return QStringLiteral("captura-zinvo-api"); }
    void Started() override {}
    void Finished() override {}
    void Info(const QString& m) override
    {
        // add() has released the mutex by the time the next line locks it; std::mutex isn't
        // recursive, so calling add() under the lock would hang.
        add(m);
        std::lock_guard lock(m_mutex);
        m_infos.append(m);
    }
    void Warning(const QString& m) override { add(m); }
    void Debug(const QString& m) override { add(m); }
    void Exception(const std::exception_ptr&, const QString& m) override
    {
        add(m);
        std::lock_guard lock(m_mutex);
        m_erros.append(m);
    }
    void Custom(const QString& m) override { add(m); }
    void SQL(const QString& m) override { add(m); }

    QStringList linhas() const
    {
        // Copies under the lock, so the caller's list doesn't change while other threads log.
        std::lock_guard lock(m_mutex);
        return m_linhas;
    }
    // The lines logged at information level.
    QStringList infos() const
    {
        std::lock_guard lock(m_mutex);
        return m_infos;
    }
    // The lines logged as errors.
    QStringList erros() const
    {
        std::lock_guard lock(m_mutex);
        return m_erros;
    }
    void limpar()
    {
        std::lock_guard lock(m_mutex);
        m_linhas.clear();
        m_erros.clear();
        m_infos.clear();
    }

private:
    void add(const QString& m)
    {
        std::lock_guard lock(m_mutex);
        m_linhas.append(m);
    }
    mutable std::mutex m_mutex;
    QStringList m_linhas;
    QStringList m_erros;
    QStringList m_infos;
};
