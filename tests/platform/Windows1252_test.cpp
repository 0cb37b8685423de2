/*
 * Checks the conversion between Windows-1252 bytes and Unicode in both directions, including bytes
 * without an assigned character and text the code page cannot hold.
 */
#include "platform/Windows1252.h"

#include <gtest/gtest.h>

TEST(Windows1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = TWindows1252::ToUnicode(all);
    ASSERT_EQ(text.size(), 256);
    bool ok = false;
    EXPECT_EQ(TWindows1252::FromUnicode(text, &ok), all);
    EXPECT_TRUE(ok);
}

TEST(Windows1252, MapsTheHighControlsAndRefusesWhatItCannotHold)
{
    EXPECT_EQ(TWindows1252::ToUnicode("\x80\x93\xE3"), QString::fromUtf8("€“ã"));
    // 0x81 has no character in Windows-1252; keeping it as U+0081 is what lets all 256 bytes
    // round-trip.
    EXPECT_EQ(TWindows1252::ToUnicode("\x81"), QString(QChar(0x81)));
    bool ok = true;
    EXPECT_EQ(TWindows1252::FromUnicode(QString::fromUtf8("a日"), &ok), QByteArray("a?"));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(TWindows1252::CanEncode(QString::fromUtf8("日")));
    EXPECT_TRUE(TWindows1252::CanEncode(QString::fromUtf8("São Paulo €")));
}
