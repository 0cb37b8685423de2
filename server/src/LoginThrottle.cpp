/*
 * Keeps two failure counts, one by lower-cased user name and one by address, and turns the larger
 * into a delay. delayFor() only computes the wait, so the caller has to sleep before checking the
 * password and then report the outcome to failed() or succeeded(). One mutex guards both maps.
 */
#include "LoginThrottle.h"

#include <QtGlobal>

namespace {

constexpr auto kForgetAfter = std::chrono::minutes(15);
// Counts kept at most: past it the old ones go, then all (memory stays bounded under a flood).
constexpr qsizetype kMaxKept = 20000;

} // namespace

// Expects m_mutex to be held. A stale entry reads as 0 but stays in the map.
int TLoginThrottle::failuresOf(const QHash<QString, TCount>& map, const QString& key,
                               std::chrono::steady_clock::time_point now) const
{
    auto it = map.constFind(key);
    return it == map.constEnd() || now - it->last > kForgetAfter ? 0 : it->failures;
}

std::chrono::milliseconds TLoginThrottle::delayFor(const QString& user, const QString& address)
{
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    const int n = std::max(failuresOf(m_users, user.toLower(), now), failuresOf(m_addresses, address, now));
    if (n < m_free)
        return std::chrono::milliseconds(0);
    // With m_free at 3, three failures give 250 ms, four 500 ms and five 1000 ms, unless
    // m_maxDelayMs is lower. The limit of 20 keeps the shift within qint64 however high the count
    // climbs.
    const int doublings = std::min(n - m_free, 20);
    return std::chrono::milliseconds(std::min<qint64>(qint64(250) << doublings, m_maxDelayMs));
}

void TLoginThrottle::forgetOld(std::chrono::steady_clock::time_point now)
{
    for (QHash<QString, TCount>* map : {&m_users, &m_addresses}) {
        if (map->size() <= kMaxKept)
            continue;
        map->removeIf([&](const auto& e) { return now - e.value().last > kForgetAfter; });
        if (map->size() > kMaxKept)
            map->clear();
    }
}

void TLoginThrottle::failed(const QString& user, const QString& address)
{
    const auto now = std::chrono::steady_clock::now();
    int byUser = 0, byAddress = 0;
    {
        std::lock_guard lock(m_mutex);
        forgetOld(now);
        for (auto [map, key, out] : {std::tuple{&m_users, user.toLower(), &byUser}, std::tuple{&m_addresses, address, &byAddress}}) {
            TCount& c = (*map)[key];
            // A new entry holds zero failures, so either branch makes it 1.
            c.failures = now - c.last > kForgetAfter ? 1 : c.failures + 1;
            c.last = now;
            *out = c.failures;
        }
    }
    // The name is the caller's text: shortened, and stripped of line breaks that would split the
    // log entry.
    QString shown = user.left(64);
    for (QChar& c : shown)
        if (!c.isPrint())
            c = u'?';
    qWarning("zinvo-server: login recusado para \"%s\" de %s (%d falhas do usuário, %d do endereço)",
             qPrintable(shown), qPrintable(address), byUser, byAddress);
}

void TLoginThrottle::succeeded(const QString& user, const QString& address)
{
    std::lock_guard lock(m_mutex);
    m_users.remove(user.toLower());
    m_addresses.remove(address);
}
