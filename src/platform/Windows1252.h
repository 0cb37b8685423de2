#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The 8-bit code page of the old Windows clients (the "ANSI" text of Brazilian Windows).
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// control characters of the same value, as Windows does, so every byte string round-trips.
class TWindows1252
{
public:
    static QString ToUnicode(QByteArrayView bytes);
    // Characters the code page cannot hold make *ok false (and become '?').
    static QByteArray FromUnicode(QStringView text, bool* ok = nullptr);
    static bool CanEncode(QStringView text);
};
