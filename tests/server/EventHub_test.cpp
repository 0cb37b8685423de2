// The refresh events the notification poll reads: each schema keeps its own latest events, in
// order, whatever the other schemas publish.
#include "EventHub.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::vector<QString> fornecedores(const std::vector<TEventHub::Event>& eventos)
{
    std::vector<QString> nomes;
    for (const TEventHub::Event& e : eventos)
        nomes.push_back(e.providers);
    return nomes;
}

} // namespace

TEST(EventHub, EachSchemaKeepsItsLatestEventsWhateverTheOthersPublish)
{
    TEventHub hub(3);
    const qint64 inicio = 1; // every event (0 would mean "from now on")
    // Interleaved: "a" publishes past its bound, "b" stays under it.
    for (int i = 1; i <= 6; ++i) {
        hub.publish(u"a"_s, u"u"_s, u"a%1"_s.arg(i));
        if (i % 3 == 0)
            hub.publish(u"b"_s, u"u"_s, u"b%1"_s.arg(i / 3));
    }
    EXPECT_EQ(fornecedores(hub.wait(u"a"_s, inicio, 0, nullptr)), (std::vector<QString>{u"a4"_s, u"a5"_s, u"a6"_s}));
    EXPECT_EQ(fornecedores(hub.wait(u"b"_s, inicio, 0, nullptr)), (std::vector<QString>{u"b1"_s, u"b2"_s}));
    // The bound holds on: each later event of "a" lets go of its oldest one only.
    hub.publish(u"a"_s, u"u"_s, u"a7"_s);
    hub.publish(u"b"_s, u"u"_s, u"b3"_s);
    hub.publish(u"b"_s, u"u"_s, u"b4"_s);
    EXPECT_EQ(fornecedores(hub.wait(u"a"_s, inicio, 0, nullptr)), (std::vector<QString>{u"a5"_s, u"a6"_s, u"a7"_s}));
    EXPECT_EQ(fornecedores(hub.wait(u"b"_s, inicio, 0, nullptr)), (std::vector<QString>{u"b2"_s, u"b3"_s, u"b4"_s}));
}
