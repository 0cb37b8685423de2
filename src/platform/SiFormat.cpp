/*
 * Expands a pattern in one pass from left to right: plain text is copied, and each complete
 * specifier takes the next argument, which is converted, then cut or padded. A specifier that
 * cannot be filled gives out only its "%" and uses up no argument; the scan resumes at the
 * character after it, so the rest is copied as ordinary text.
 */
#include "SiFormat.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Converts without regard to width, which the caller applies. A precision of -1 means none was
// written; for "s" it is ignored here because siFormat cuts the text itself.
QString formatOne(QChar type, const QVariant& arg, int precision)
{
    switch (type.toLower().unicode()) {
    case 's':
        return arg.toString();
    case 'd': {
        // Precision is a minimum number of digits and the sign goes on after the zeros: -7 with
        // precision 3 gives "-007".
        QString digits = QString::number(std::abs(arg.toLongLong()));
        if (precision > digits.size())
            digits = QString(precision - digits.size(), u'0') + digits;
        return arg.toLongLong() < 0 ? u'-' + digits : digits;
    }
    case 'u':
        return QString::number(arg.toULongLong());
    case 'x': {
        QString hex = QString::number(arg.toULongLong(), 16);
        if (precision > hex.size())
            hex = QString(precision - hex.size(), u'0') + hex;
        return hex.toUpper();
    }
    case 'f':
        return QString::number(arg.toDouble(), 'f', precision < 0 ? 2 : precision);
    case 'e':
        return QString::number(arg.toDouble(), 'e', precision < 0 ? 15 : precision).toUpper();
    case 'g':
        return QString::number(arg.toDouble(), 'g', precision < 0 ? 15 : precision).toUpper();
    case 'n': {
        QLocale c = QLocale::c();
        // The C locale leaves out group separators unless its options are reset: 1234567.891 then
        // gives "1,234,567.89".
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        return c.toString(arg.toDouble(), 'f', precision < 0 ? 2 : precision);
    }
    default:
        return QString();
    }
}

} // namespace

QString siFormat(const QString& pattern, const QVariantList& args)
{
    static const QString types = u"sduxXfegnSDUFEGN"_s;
    QString out;
    out.reserve(pattern.size() + 32);
    qsizetype argIndex = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != u'%') {
            out += c;
            continue;
        }
        if (i + 1 < pattern.size() && pattern.at(i + 1) == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        const bool left = j < pattern.size() && pattern.at(j) == u'-';
        if (left)
            ++j;
        int width = 0;
        while (j < pattern.size() && pattern.at(j).isDigit())
            width = width * 10 + pattern.at(j++).digitValue();
        int precision = -1;
        if (j < pattern.size() && pattern.at(j) == u'.') {
            precision = 0;
            ++j;
            while (j < pattern.size() && pattern.at(j).isDigit())
                precision = precision * 10 + pattern.at(j++).digitValue();
        }
        if (j >= pattern.size() || !types.contains(pattern.at(j)) || argIndex >= args.size()) {
            out += c; // not a specifier we can fill: keep the text
            continue;
        }
        const QChar type = pattern.at(j);
        QString value = formatOne(type, args.at(argIndex++), precision);
        if (type.toLower() == u's' && precision >= 0)
            value.truncate(precision);
        // Width comes after the cut: "%-6.2s" with "abcd" is first "ab", then "ab" and four
        // spaces.
        if (value.size() < width)
            value = left ? value.leftJustified(width) : value.rightJustified(width);
        out += value;
        // Stops on the type letter; the loop's own increment steps past it.
        i = j;
    }
    return out;
}
