#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The "ANSI" code page of the system's files and streams: Windows-1252, through iconv.
// The five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control
// characters of the same number, as the Windows converter does, so every byte sequence survives a
// round trip. Thread-safe.
class TAnsiCodec
{
public:
    TAnsiCodec() = delete;

    static QString Decode(QByteArrayView bytes);

    // Raises EConvertError naming the first character that Windows-1252 cannot hold.
    static QByteArray Encode(QStringView text);
    // The same, writing `replacement` for each character Windows-1252 cannot hold.
    static QByteArray EncodeLossy(QStringView text, char replacement = '?');
    static bool CanEncode(QStringView text);
};
