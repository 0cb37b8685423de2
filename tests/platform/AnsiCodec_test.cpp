/*
 * Checks the conversion between QString and Windows-1252 bytes in both directions. Decoding
 * accepts all 256 byte values and encoding gives the same bytes back. For text outside the code
 * page, Encode throws, CanEncode answers false and EncodeLossy puts in a replacement mark. The
 * last concern is that parallel calls give the same results as a single thread.
 */
#include "platform/AnsiCodec.h"
#include "platform/Exception.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

QByteArray allBytes()
{
    QByteArray bytes;
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

} // namespace

TEST(AnsiCodec, EveryByteSurvivesARoundTrip)
{
    const QByteArray bytes = allBytes();
    const QString text = TAnsiCodec::Decode(bytes);
    // One UTF-16 unit per byte, with the zero byte kept as a character and not taken as an end.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(TAnsiCodec::Encode(text), bytes);
    EXPECT_TRUE(TAnsiCodec::CanEncode(text));
}

TEST(AnsiCodec, MapsTheWindowsRangeAndLatin1)
{
    const struct
    {
        uchar byte;
        char16_t unit;
    } cases[] = {
        {0x80, u'€'}, {0x85, u'…'}, {0x8A, u'Š'}, {0x93, u'“'},   {0x94, u'”'},
        {0x96, u'–'}, {0x97, u'—'}, {0x99, u'™'}, {0x9F, u'Ÿ'},   {0xE3, u'ã'},
        {0xC7, u'Ç'}, {0xA0, u'\u00A0'}, {0x41, u'A'}, {0x00, u'\0'},
        // Undefined in Windows-1252: kept as the control character of the same number.
        {0x81, u'\u0081'}, {0x8D, u'\u008D'}, {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x9D, u'\u009D'},
    };
    for (const auto& c : cases) {
        // Built from a length and a fill character, so the 0x00 case is one byte long and not
        // empty.
        const QByteArray byte(1, char(c.byte));
        SCOPED_TRACE(byte.toHex().toStdString());
        EXPECT_EQ(TAnsiCodec::Decode(byte), QString(QChar(c.unit)));
        EXPECT_EQ(TAnsiCodec::Encode(QString(QChar(c.unit))), byte);
    }
}

TEST(AnsiCodec, EncodesTypicalText)
{
    // The literal is split after \x93 because a hex escape takes in every hex digit that follows,
    // and the A would become part of it.
    EXPECT_EQ(TAnsiCodec::Encode(u"“Ação” – 10 €"_s), QByteArray("\x93" "A\xe7\xe3o\x94 \x96 10 \x80"));
    EXPECT_EQ(TAnsiCodec::Encode(QString()), QByteArray());
    EXPECT_EQ(TAnsiCodec::Decode(QByteArray()), QString());
}

TEST(AnsiCodec, UnrepresentableCharacters)
{
    try {
        TAnsiCodec::Encode(u"Tóquio 東京"_s);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        // The message names the first character that does not fit, 東, with its code point; the ó
        // before it is encodable.
        EXPECT_TRUE(e.message().contains(u"\"東\" (U+6771)"_s)) << e.what();
    }
    EXPECT_FALSE(TAnsiCodec::CanEncode(u"a\u0101"_s));
    // A character outside the BMP is one character, replaced once.
    EXPECT_EQ(TAnsiCodec::EncodeLossy(u"a東b😀c"_s), QByteArray("a?b?c"));
    // The emoji is two UTF-16 units but yields a single mark, here the one passed by the caller.
    EXPECT_EQ(TAnsiCodec::EncodeLossy(u"ã😀"_s, '_'), QByteArray("\xe3_"));
}

TEST(AnsiCodec, ConcurrentUseGivesTheSameResults)
{
    const QByteArray bytes = allBytes();
    // Decoded before any thread starts, as the reference for all 4 × 500 rounds.
    const QString text = TAnsiCodec::Decode(bytes);
    // Atomic because the threads raise it at the same time.
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                if (TAnsiCodec::Decode(bytes) != text || TAnsiCodec::Encode(text) != bytes
                    || TAnsiCodec::EncodeLossy(u"x東"_s) != QByteArray("x?"))
                    ++failures;
            }
        });
    }
    // Joined before the count is read, and before the locals that the threads hold by reference go
    // away.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}

TEST(AnsiCodec, LossyKeepsOneMarkPerCharacter)
{
    EXPECT_EQ(TAnsiCodec::EncodeLossy(u"€ çã ‰"_s), QByteArray("\x80 \xE7\xE3 \x89"));
    EXPECT_EQ(TAnsiCodec::Decode(QByteArray("\x80 \xE7\xE3 \x89")), u"€ çã ‰"_s);
    // outside the code page: one "?" per character, also beyond the BMP
    EXPECT_EQ(TAnsiCodec::EncodeLossy(u"→😀x"_s), QByteArray("??x"));
    // the unassigned bytes survive a round trip
    EXPECT_EQ(TAnsiCodec::EncodeLossy(TAnsiCodec::Decode(QByteArray("\x81\x8D\x8F\x90\x9D"))), QByteArray("\x81\x8D\x8F\x90\x9D"));
}

