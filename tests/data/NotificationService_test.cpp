/*
 * Tests the process-wide TNotificationService, where handlers subscribe to a message id and are
 * called synchronously, in subscription order, with the sender. A subscription lasts as long as
 * its TSubscription handle, so resetting the handle, assigning to it or letting it go out of scope
 * ends delivery. The handlers write to the fixture's calls list, which the tests compare with
 * literal lines. The harder cases change the subscriber list while a message is being delivered,
 * nest messages, or let a handler throw.
 */
#include "data/NotificationService.h"
#include "platform/Exception.h"
#include "support/QtPrinters.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using TSubscription = TNotificationService::TSubscription;

TNotificationService& Service()
{
    return TNotificationService::Instance();
}

// Each test leaves the process-wide service as it found it.
class TNotificationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(Service().SubscriberCount(), 0); }
    // The handles are locals of the test bodies and are gone before TearDown runs, so a count
    // above zero means that a subscription outlived its handle.
    void TearDown() override { EXPECT_EQ(Service().SubscriberCount(), 0); }

    // A handler that writes "<name>:<sender's object name or nil>" to the journal.
    TNotificationService::THandler recorder(const QString& name)
    {
        // Captures the fixture by pointer and the name by value. The subscription must therefore
        // end before the fixture does.
        return [this, name](QObject* sender) {
            calls << name + u':' + (sender ? sender->objectName() : u"nil"_s);
        };
    }

    QStringList calls;
};

TEST_F(TNotificationServiceTest, DeliversToSubscribersOfTheMessageInSubscriptionOrder)
{
    QObject sender;
    sender.setObjectName(u"menu"_s);
    TSubscription a = Service().Subscribe(MsgEmpresaAlterada, recorder(u"a"_s));
    TSubscription other = Service().Subscribe(MsgMarcadoresAtualizados, recorder(u"other"_s));
    TSubscription b = Service().Subscribe(MsgEmpresaAlterada, recorder(u"b"_s));

    Service().SendMessage(&sender, MsgEmpresaAlterada);
    EXPECT_EQ(calls, QStringList({u"a:menu"_s, u"b:menu"_s}));

    calls.clear();
    // The overload without a sender hands the handlers a null pointer, recorded as nil.
    Service().SendMessage(MsgMarcadoresAtualizados);
    EXPECT_EQ(calls, QStringList({u"other:nil"_s}));

    calls.clear();
    // A message nobody subscribed to is accepted and does nothing.
    Service().SendMessage(MsgGruposUsuarioAlterados);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(TNotificationServiceTest, MessageIdsCompareWithoutCaseOrBraces)
{
    TSubscription s = Service().Subscribe(u"{45315704-ec62-4dA6-BBB6-0147983028d7}"_s, recorder(u"s"_s));
    for (const QString& id : {QString::fromLatin1(MsgGruposUsuarioAlterados),
                              u"45315704-EC62-4DA6-BBB6-0147983028D7"_s, u"45315704-ec62-4da6-bbb6-0147983028d7"_s})
        Service().SendMessage(id);
    EXPECT_EQ(calls.size(), 3);
    // Differs from the subscribed id in its last digit only, so the count has to stay at 3.
    Service().SendMessage(u"45315704-ec62-4da6-bbb6-0147983028d8"_s);
    EXPECT_EQ(calls.size(), 3);
}

TEST_F(TNotificationServiceTest, EndingASubscriptionStopsDelivery)
{
    TSubscription s = Service().Subscribe(MsgEmpresaAlterada, recorder(u"s"_s));
    EXPECT_TRUE(s.Active());
    s.Reset();
    EXPECT_FALSE(s.Active());
    s.Reset();  // twice is harmless
    {
        TSubscription scoped = Service().Subscribe(MsgEmpresaAlterada, recorder(u"scoped"_s));
        // Moving hands the subscription over: scoped turns inactive, and moved ends it when the
        // block closes.
        TSubscription moved = std::move(scoped);
        EXPECT_FALSE(scoped.Active());
        EXPECT_TRUE(moved.Active());
    }
    Service().SendMessage(MsgEmpresaAlterada);
    EXPECT_TRUE(calls.isEmpty());
    TSubscription never;  // an empty handle ends nothing
    never.Reset();
}

TEST_F(TNotificationServiceTest, AssigningANewSubscriptionMovesTheHandler)
{
    TSubscription s = Service().Subscribe(MsgEmpresaAlterada, recorder(u"s"_s));
    // The new subscription exists before the assignment ends the one s was holding, and the final
    // count of 1 shows that the old one is gone.
    s = Service().Subscribe(MsgMarcadoresAtualizados, recorder(u"s"_s));
    Service().SendMessage(MsgEmpresaAlterada);
    EXPECT_TRUE(calls.isEmpty());
    Service().SendMessage(MsgMarcadoresAtualizados);
    EXPECT_EQ(calls, QStringList({u"s:nil"_s}));
    EXPECT_EQ(Service().SubscriberCount(), 1);
}

TEST_F(TNotificationServiceTest, HandlersMayEndSubscriptionsDuringDelivery)
{
    // Declared ahead of the Subscribe calls because the first handler captures the handles by
    // reference and resets two of them while it runs.
    TSubscription first, second, third;
    first = Service().Subscribe(MsgEmpresaAlterada, [&](QObject*) {
        calls << u"first"_s;
        first.Reset();   // itself
        third.Reset();   // one not yet called
    });
    second = Service().Subscribe(MsgEmpresaAlterada, recorder(u"second"_s));
    third = Service().Subscribe(MsgEmpresaAlterada, recorder(u"third"_s));

    Service().SendMessage(MsgEmpresaAlterada);
    // third is ended before its turn and is skipped within the same delivery, while second, which
    // lies between the two, still gets the message.
    EXPECT_EQ(calls, QStringList({u"first"_s, u"second:nil"_s}));
    EXPECT_EQ(Service().SubscriberCount(), 1);

    calls.clear();
    Service().SendMessage(MsgEmpresaAlterada);
    EXPECT_EQ(calls, QStringList({u"second:nil"_s}));
}

TEST_F(TNotificationServiceTest, ASubscriptionMadeDuringDeliveryStartsWithTheNextMessage)
{
    // Holds the handles, because a discarded handle would end its subscription at once.
    std::vector<TSubscription> late;
    TSubscription s = Service().Subscribe(MsgEmpresaAlterada, [&](QObject*) {
        calls << u"s"_s;
        // Enough of them to make the list grow while it is being walked.
        for (int i = 0; i < 64; ++i)
            late.push_back(Service().Subscribe(MsgEmpresaAlterada, recorder(u"late"_s)));
    });
    Service().SendMessage(MsgEmpresaAlterada);
    // By now 64 new subscriptions exist, yet none of them was called for the message during which
    // they were made.
    EXPECT_EQ(calls, QStringList({u"s"_s}));

    // Destroys 63 of the 64 late handles. With s reset as well, exactly one handler remains for
    // the next message.
    late.resize(1);
    s.Reset();
    calls.clear();
    Service().SendMessage(MsgEmpresaAlterada);
    EXPECT_EQ(calls, QStringList({u"late:nil"_s}));
}

TEST_F(TNotificationServiceTest, NestedMessagesAndEndedSubscriptionsInside)
{
    TSubscription outer, inner, last;
    outer = Service().Subscribe(MsgEmpresaAlterada, [&](QObject*) {
        calls << u"outer"_s;
        // Sent from within a delivery: inner runs to its end before outer returns, and it ends
        // last while the outer message has not reached it yet.
        Service().SendMessage(MsgMarcadoresAtualizados);
    });
    inner = Service().Subscribe(MsgMarcadoresAtualizados, [&](QObject*) {
        calls << u"inner"_s;
        last.Reset();
    });
    last = Service().Subscribe(MsgEmpresaAlterada, recorder(u"last"_s));

    Service().SendMessage(MsgEmpresaAlterada);
    EXPECT_EQ(calls, QStringList({u"outer"_s, u"inner"_s}));
    // Counts this message only, so inner, which listens to another one, is left out and outer
    // remains.
    EXPECT_EQ(Service().SubscriberCount(MsgEmpresaAlterada), 1);
}

TEST_F(TNotificationServiceTest, AHandlerExceptionEndsTheDeliveryAndReachesTheSender)
{
    TSubscription failing = Service().Subscribe(MsgEmpresaAlterada, [&](QObject*) {
        calls << u"failing"_s;
        throw Exception(u"falhou"_s);
    });
    TSubscription after = Service().Subscribe(MsgEmpresaAlterada, [&](QObject*) {
        calls << u"after"_s;
        // By the time this handler runs, the test has already reset failing, so this is a repeated
        // Reset during a delivery.
        failing.Reset();
    });
    // The exception passes through SendMessage to its caller, and the handler after the failing
    // one is not called.
    EXPECT_THROW(Service().SendMessage(MsgEmpresaAlterada), Exception);
    EXPECT_EQ(calls, QStringList({u"failing"_s}));

    // The service is usable afterwards, and ends made then are applied at once.
    calls.clear();
    failing.Reset();
    Service().SendMessage(MsgEmpresaAlterada);
    EXPECT_EQ(calls, QStringList({u"after"_s}));
    // The ended subscription has to leave the count even though the earlier delivery was cut short
    // by an exception.
    EXPECT_EQ(Service().SubscriberCount(), 1);
}

} // namespace
