#pragma once

#include <QByteArray>

// bcrypt password hashes ("$2b$").
class TPasswordHash
{
public:
    static QByteArray hash(const QByteArray& password, int cost = 11);
    static bool verify(const QByteArray& password, const QByteArray& hash);
    // Spends the time of one verification, so that an unknown user name answers as slowly as a
    // wrong password.
    static void spendVerifyTime(const QByteArray& password);
};
