/*
 * Delivers messages synchronously to the handlers subscribed under the same normalised identifier.
 * Each subscription is an entry shared by the service's list and a TSubscription token, and the
 * entry's service pointer tells whether it is still live. Ending a subscription during a delivery
 * only clears that pointer; the entry is erased when the outermost SendMessage finishes. This
 * keeps list positions stable while handlers subscribe, unsubscribe or send further messages.
 */
#include "NotificationService.h"

#include "data/RecursiveEnumerator.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

struct TNotificationService::TEntry
{
    TNotificationService* service = nullptr;  // null once ended, or once the service is gone
    QString messageID;                        // normalised
    THandler handler;
};

// --- TSubscription --------------------------------------------------------------------------

TNotificationService::TSubscription::TSubscription(std::shared_ptr<TEntry> entry) : m_entry(std::move(entry)) {}

// The source is left empty, so its destructor does not end the subscription that moved here.
TNotificationService::TSubscription::TSubscription(TSubscription&& other) noexcept
    : m_entry(std::move(other.m_entry))
{
}

TNotificationService::TSubscription& TNotificationService::TSubscription::operator=(TSubscription&& other) noexcept
{
    if (this != &other) {
        // The old subscription ends only now, after the new one was made, so for a moment both are
        // in the list.
        Reset();
        m_entry = std::move(other.m_entry);
    }
    return *this;
}

TNotificationService::TSubscription::~TSubscription()
{
    Reset();
}

void TNotificationService::TSubscription::Reset()
{
    if (!m_entry)
        return;
    // Empties the member before unsubscribing, so a repeated Reset finds nothing to do, and keeps
    // the entry alive until this function returns.
    const std::shared_ptr<TEntry> entry = std::move(m_entry);
    if (entry->service)
        entry->service->unsubscribe(entry);
}

bool TNotificationService::TSubscription::Active() const
{
    return m_entry && m_entry->service;
}

// --- TNotificationService -------------------------------------------------------------------

TNotificationService::~TNotificationService()
{
    // Subscriptions that outlive the service must not reach back into it.
    for (const auto& entry : m_entries)
        entry->service = nullptr;
}

TNotificationService::TSubscription TNotificationService::Subscribe(const QString& messageID, THandler handler)
{
    assertThread();
    Q_ASSERT(handler);
    auto entry = std::make_shared<TEntry>();
    entry->service = this;
    // Normalised here and again in SendMessage, so delivery can compare identifiers by plain
    // equality.
    entry->messageID = NormalizarGUID(messageID);
    entry->handler = std::move(handler);
    m_entries.push_back(entry);
    return TSubscription(std::move(entry));
}

TNotificationService::TSubscription TNotificationService::Subscribe(const char* messageID, THandler handler)
{
    return Subscribe(QString::fromLatin1(messageID), std::move(handler));
}

void TNotificationService::SendMessage(QObject* sender, const QString& messageID)
{
    assertThread();
    const QString id = NormalizarGUID(messageID);

    // The destructor also runs when a handler throws, so the depth is restored on that path too. A
    // nested send takes the depth from 1 to 2 and back to 1; only the drop to 0 may compact.
    struct TDepth
    {
        TNotificationService& service;
        explicit TDepth(TNotificationService& s) : service(s) { ++service.m_deliveries; }
        ~TDepth()
        {
            if (--service.m_deliveries == 0 && service.m_dirty)
                service.compact();
        }
    } depth(*this);

    // Entries added meanwhile sit behind `count` and wait for the next message; ended ones stay in
    // place (flagged) until the outermost delivery is over, so indices remain valid.
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy: the handler may end its own subscription or grow the list.
        const std::shared_ptr<TEntry> entry = m_entries[i];
        // Tested just before the call, so an entry ended by an earlier handler of this same
        // delivery is skipped.
        if (entry->service && entry->messageID == id)
            entry->handler(sender);
    }
}

void TNotificationService::SendMessage(QObject* sender, const char* messageID)
{
    SendMessage(sender, QString::fromLatin1(messageID));
}

void TNotificationService::SendMessage(const QString& messageID)
{
    SendMessage(nullptr, messageID);
}

void TNotificationService::SendMessage(const char* messageID)
{
    SendMessage(nullptr, QString::fromLatin1(messageID));
}

int TNotificationService::SubscriberCount() const
{
    // Ended entries can still wait in the list during a delivery, so the list's size would count
    // too many.
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return e->service != nullptr; }));
}

int TNotificationService::SubscriberCount(const QString& messageID) const
{
    const QString id = NormalizarGUID(messageID);
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [&](const auto& e) { return e->service && e->messageID == id; }));
}

int TNotificationService::SubscriberCount(const char* messageID) const
{
    return SubscriberCount(QString::fromLatin1(messageID));
}

void TNotificationService::unsubscribe(const std::shared_ptr<TEntry>& entry)
{
    assertThread();
    entry->service = nullptr;
    // Erasing now would shift positions under the running loop: if the handler at 0 removed
    // itself, the entry at 1 would move to 0 and be skipped.
    if (m_deliveries > 0) {
        m_dirty = true;
        return;
    }
    std::erase(m_entries, entry);
}

void TNotificationService::compact()
{
    // Called only at depth 0, when no loop is holding positions in the list.
    std::erase_if(m_entries, [](const auto& e) { return e->service == nullptr; });
    m_dirty = false;
}

void TNotificationService::assertThread()
{
    // Passes without an application object, since there is then no main thread to compare with.
    Q_ASSERT_X(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread(),
               "TNotificationService", "used outside the main thread");
}
