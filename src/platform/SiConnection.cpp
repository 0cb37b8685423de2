/*
 * Reads a connection list into specs and builds the connection for a spec. parseList finds each
 * name, lets closingParenthesis find the end of its options, and cuts these up with splitTopLevel
 * and unquote; create then reads them through the typed option methods. Malformed items are passed
 * over rather than reported. Both scanners toggle on double quotes in the same way, so commas and
 * parentheses can stand inside a quoted value.
 */
#include "SiConnection.h"

#include "SiFileConnection.h"
#include "SiMemoryConnection.h"

using namespace Qt::StringLiterals;

namespace {

// Splits option lists at commas outside double quotes and parentheses; a quote inside quotes is
// written "".
QStringList splitTopLevel(const QString& text)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            // A doubled quote toggles twice and leaves the state as it was, so it needs no case of
            // its own here; unquote reduces it later.
            quoted = !quoted;
        } else if (!quoted) {
            if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                // A stray ")" must not take the depth below zero, or the commas after it would
                // fail the test for depth 0.
                depth = std::max(0, depth - 1);
            } else if (c == u',' && depth == 0) {
                parts << current;
                current.clear();
                continue;
            }
        }
        current += c;
    }
    parts << current;
    return parts;
}

QString unquote(const QString& value)
{
    const QString v = value.trimmed();
    // The length check keeps a lone quote from serving as both ends. "a""b" in quotes becomes a"b,
    // and blanks inside the quotes are kept.
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        return v.mid(1, v.size() - 2).replace(u"\"\""_s, u"\""_s);
    return v;
}

} // namespace

QString TSiConnectionSpec::option(const QString& name, const QString& defaultValue) const
{
    // The search runs backwards, so with "append=false, append=true" the second one wins. The
    // comparison is case-sensitive and parseList stores names in lower case, so Name must be lower
    // case too.
    for (auto it = options.crbegin(); it != options.crend(); ++it) {
        if (it->first == name)
            return it->second;
    }
    return defaultValue;
}

bool TSiConnectionSpec::boolOption(const QString& name, bool defaultValue) const
{
    const QString v = option(name).trimmed().toLower();
    if (v == u"true"_s || v == u"yes"_s || v == u"1"_s)
        return true;
    if (v == u"false"_s || v == u"no"_s || v == u"0"_s)
        return false;
    // A missing option and an unknown word such as "on" both end here.
    return defaultValue;
}

qint64 TSiConnectionSpec::intOption(const QString& name, qint64 defaultValue) const
{
    bool ok = false;
    const qint64 v = option(name).trimmed().toLongLong(&ok);
    return ok ? v : defaultValue;
}

qsizetype TSiConnection::closingParenthesis(const QString& text, qsizetype open)
{
    Q_ASSERT(text.at(open) == u'(');
    bool quoted = false;
    // In "(a=(1))" the depth reaches 2, the first ")" lowers it to 1, and the second, at position
    // 6, brings it to 0 and is returned.
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')' && --depth == 0)
            return i;
    }
    return -1;
}

QList<TSiConnectionSpec> TSiConnection::parseList(const QString& text)
{
    QList<TSiConnectionSpec> specs;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    // Resumes after the next comma at or after From: whatever stood before it is dropped.
    auto skipItem = [&](qsizetype from) {
        const qsizetype comma = text.indexOf(u',', from);
        pos = comma < 0 ? n : comma + 1;
    };
    while (pos < n) {
        while (pos < n && (text.at(pos).isSpace() || text.at(pos) == u','))
            ++pos;
        if (pos >= n)
            break;
        const qsizetype start = pos;
        if (!text.at(pos).isLetter()) {
            skipItem(pos);
            continue;
        }
        while (pos < n && (text.at(pos).isLetterOrNumber() || text.at(pos) == u'_'))
            ++pos;
        const QString protocol = text.mid(start, pos - start).toLower();
        while (pos < n && text.at(pos).isSpace())
            ++pos;
        if (pos >= n || text.at(pos) != u'(') {
            skipItem(pos);
            continue;
        }
        const qsizetype open = pos;
        const qsizetype close = closingParenthesis(text, open);
        if (close < 0) {
            // Scanning resumes just inside the unclosed parenthesis: in "a(x=1, mem()" the item a
            // is dropped, but mem() is still found.
            skipItem(open + 1);
            continue;
        }
        pos = close + 1;
        TSiConnectionSpec spec;
        spec.protocol = protocol;
        spec.text = text.mid(start, close + 1 - start);
        const QString args = text.mid(open + 1, close - open - 1);
        if (!args.trimmed().isEmpty()) {
            for (const QString& arg : splitTopLevel(args)) {
                // Only the first "=" separates name and value, so a value may contain more of
                // them. An argument that starts with "=" has no name and is left out.
                const qsizetype eq = arg.indexOf(u'=');
                const QString name = eq > 0 ? arg.left(eq).trimmed().toLower() : QString();
                if (!name.isEmpty())
                    spec.options.append({name, unquote(arg.mid(eq + 1))});
            }
        }
        specs.append(spec);
        while (pos < n && text.at(pos).isSpace())
            ++pos;
        // Text between the ")" and the next comma is dropped, but the spec already added stays.
        if (pos < n && text.at(pos) != u',')
            skipItem(pos);
    }
    return specs;
}

std::unique_ptr<TSiConnection> TSiConnection::create(const TSiConnectionSpec& spec)
{
    // maxsize counts in units of 1024, so the default of 2048 becomes 2097152.
    if (spec.protocol == u"mem"_s)
        return std::make_unique<TSiMemoryConnection>(spec.intOption(u"maxsize"_s, 2048) * 1024);
    if (spec.protocol == u"file"_s) {
        const QString fileName = spec.option(u"filename"_s).trimmed();
        // A file item without a name gives nullptr, just like an unknown protocol, so callers must
        // test the result.
        if (fileName.isEmpty())
            return nullptr;
        const QString key = spec.option(u"key"_s);
        // The key is passed on only when encrypt is on as well.
        const bool encrypt = spec.boolOption(u"encrypt"_s, false) && !key.isEmpty();
        return std::make_unique<TSiFileConnection>(fileName, spec.boolOption(u"append"_s, false),
                                                   encrypt ? key : QString());
    }
    return nullptr;
}
