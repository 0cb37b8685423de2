/*
 * GoogleTest picks these overloads by argument-dependent lookup, so they must stay in the Qt
 * types' namespace, the global one.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure messages for Qt values in GoogleTest assertions.
inline void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QStringList& value, std::ostream* os)
{
    *os << '[';
    // An empty list prints [], and a, b prints ["a", "b"].
    for (qsizetype i = 0; i < value.size(); ++i)
        *os << (i ? ", \"" : "\"") << value.at(i).toStdString() << '"';
    *os << ']';
}

// Hex keeps zero and unprintable bytes visible: "A\n" prints 0x41 0a.
inline void PrintTo(const QByteArray& value, std::ostream* os)
{
    *os << "0x" << value.toHex(' ').toStdString();
}
