#pragma once

#include "data/Singleton.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;

// Messages of the program (braced GUID texts; letter case and braces do not matter).
// The user switched the current company, or a setting asked for the company's data to be reloaded.
inline constexpr const char* MsgEmpresaAlterada = "{1F63F1A9-989E-40EF-94A7-7542D2A26289}";
// The markers were reloaded from the server.
inline constexpr const char* MsgMarcadoresAtualizados = "{12D5007C-5F44-4FA0-92C1-4A9C9E9B4D95}";
// The user groups were saved.
inline constexpr const char* MsgGruposUsuarioAlterados = "{45315704-EC62-4DA6-BBB6-0147983028D7}";

// In-process publish/subscribe by message GUID. A sender names a message and every handler
// subscribed to it is called at once, in the sender's thread, with the sender as argument.
//
// Subscribe returns a TSubscription that unsubscribes when destroyed (or on Reset); keep it as a
// member of the subscriber, so subscribing in the constructor and unsubscribing in the destructor
// come for free. Assigning a new subscription to the same member moves the handler to the new
// message.
//
// Delivery: synchronous, in subscription order, once per subscription. During a delivery:
// - a subscription ended (by its own handler or another) is not called afterwards;
// - a subscription made is NOT called in that delivery, only from the next message on;
// - a handler may send another message (nested deliveries follow the same rules).
// An exception of a handler ends the delivery and reaches the sender.
//
// Main thread only: no lock (asserted in debug builds when an application object exists).
class TNotificationService : public TSingleton<TNotificationService>
{
    friend class TSingleton<TNotificationService>;
    struct TEntry;

public:
    using THandler = std::function<void(QObject* sender)>;

    class TSubscription
    {
    public:
        TSubscription() = default;
        TSubscription(TSubscription&& other) noexcept;
        TSubscription& operator=(TSubscription&& other) noexcept;
        TSubscription(const TSubscription&) = delete;
        TSubscription& operator=(const TSubscription&) = delete;
        ~TSubscription();

        // Ends the subscription; nothing happens when there is none.
        void Reset();
        bool Active() const;

    private:
        friend class TNotificationService;
        explicit TSubscription(std::shared_ptr<TEntry> entry);
        std::shared_ptr<TEntry> m_entry;
    };

    [[nodiscard]] TSubscription Subscribe(const QString& messageID, THandler handler);
    [[nodiscard]] TSubscription Subscribe(const char* messageID, THandler handler);

    void SendMessage(QObject* sender, const QString& messageID);
    void SendMessage(QObject* sender, const char* messageID);
    // The same with no sender (handlers receive nullptr).
    void SendMessage(const QString& messageID);
    void SendMessage(const char* messageID);

    // Live subscriptions, of one message or of all.
    int SubscriberCount() const;
    int SubscriberCount(const QString& messageID) const;
    int SubscriberCount(const char* messageID) const;

private:
    TNotificationService() = default;
    ~TNotificationService();

    void unsubscribe(const std::shared_ptr<TEntry>& entry);
    void compact();
    static void assertThread();

    std::vector<std::shared_ptr<TEntry>> m_entries;
    int m_deliveries = 0;  // nesting depth of SendMessage
    bool m_dirty = false;  // ended entries wait in m_entries until no delivery runs
};
