#pragma once

#include <QHash>
#include <QString>
#include <chrono>
#include <mutex>

// Failed logins slow further attempts down: past a few failures of one user (whatever the
// address) or of one address (whatever the user), each attempt first waits a delay that doubles
// with every failure, up to a ceiling. A success clears both counts; failures older than a quarter
// of an hour are forgotten. Every failure is logged (user and address, never the password).
class TLoginThrottle
{
public:
    TLoginThrottle(int freeFailures, int maxDelayMs) : m_free(freeFailures), m_maxDelayMs(maxDelayMs) {}

    std::chrono::milliseconds delayFor(const QString& user, const QString& address);
    void failed(const QString& user, const QString& address);
    void succeeded(const QString& user, const QString& address);

private:
    struct TCount
    {
        int failures = 0;
        std::chrono::steady_clock::time_point last;
    };
    int failuresOf(const QHash<QString, TCount>& map, const QString& key, std::chrono::steady_clock::time_point now) const;
    void forgetOld(std::chrono::steady_clock::time_point now);

    int m_free;
    int m_maxDelayMs;
    std::mutex m_mutex;
    QHash<QString, TCount> m_users, m_addresses;
};
