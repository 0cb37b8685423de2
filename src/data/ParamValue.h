#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Settings travel as text (ini lines, the server's VALOR column) in the forms the old clients
// wrote and read: "True"/"False", decimal comma, "dd/MM/yyyy hh:mm:ss". These conversions turn
// a stored value (text or typed) into the type a caller asks for.
class TParamValue
{
public:
    static bool IsNull(const QVariant& value) { return !value.isValid() || value.isNull(); }
    // Null is the empty text.
    static QString ToText(const QVariant& value);
    // Texts that are not of the type raise EConvertError; Null raises as well.
    static bool ToBoolean(const QVariant& value);
    static int ToInteger(const QVariant& value);
    static double ToFloat(const QVariant& value);
    static QDateTime ToDateTime(const QVariant& value);
    // Equality as the old clients' variants compared: a text against a number or a Boolean is
    // converted first, and a text that does not convert is simply not equal.
    static bool Equal(const QVariant& a, const QVariant& b);
};
