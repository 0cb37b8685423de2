#pragma once

#include <QString>

struct THashUtils
{
    // MD5 of the text's Windows-1252 bytes (the peers' code page), 32 upper-case hex digits.
    static QString MD5(const QString& Valor);
    static QString MD5Lower(const QString& Valor);
    // Base64 of the UTF-8 bytes, "\r\n" after every 76 output characters.
    static QString EncodeBase64(const QString& Valor);
    // Line breaks (and other characters outside the alphabet) are ignored.
    static QString DecodeBase64(const QString& Valor);
};
