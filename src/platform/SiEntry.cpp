/*
 * Renders a log entry as UTF-8 text and converts levels to and from their names. One table serves
 * both: levelText finds a row by the level's number, and parseLevel searches the rows by name.
 */
#include "SiEntry.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString kindTag(TSiEntryKind kind)
{
    switch (kind) {
    case TSiEntryKind::EnterProcess: return u"Início do processo: "_s;
    case TSiEntryKind::LeaveProcess: return u"Fim do processo: "_s;
    case TSiEntryKind::EnterMethod: return u"Enter: "_s;
    case TSiEntryKind::LeaveMethod: return u"Leave: "_s;
    case TSiEntryKind::Exception: return u"Exceção: "_s;
    // The dashes are the whole content of a separator, which the channel sends with an empty
    // title.
    case TSiEntryKind::Separator: return u"----------------------------------------"_s;
    default: return QString();
    }
}

struct LevelText
{
    TSiLevel level;
    const char* name;
    const char* tag; // fixed width, so the columns of a log line up
};

// levelText uses the level's number as the index, so the rows must follow the numeric order of
// TSiLevel from zero.
constexpr LevelText Levels[] = {
    {TSiLevel::Debug, "Debug", "DEBUG"},     {TSiLevel::Verbose, "Verbose", "VERB "},
    {TSiLevel::Message, "Message", "INFO "}, {TSiLevel::Warning, "Warning", "WARN "},
    {TSiLevel::Error, "Error", "ERROR"},     {TSiLevel::Fatal, "Fatal", "FATAL"},
};

const LevelText& levelText(TSiLevel level)
{
    // A number outside the table takes the nearest end: 9 becomes 5, the Fatal row.
    return Levels[std::clamp(int(level), 0, int(std::size(Levels)) - 1)];
}

} // namespace

QString TSiEntry::levelName(TSiLevel level)
{
    return QLatin1String(levelText(level).name);
}

std::optional<TSiLevel> TSiEntry::parseLevel(const QString& text)
{
    const QString t = text.trimmed();
    for (const LevelText& l : Levels) {
        // The full name is needed, in either case: " warning " is found, "WARN" is not.
        if (t.compare(QLatin1String(l.name), Qt::CaseInsensitive) == 0)
            return l.level;
    }
    return std::nullopt;
}

QByteArray TSiEntry::toText() const
{
    QString line = timestamp.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s) % u' '
                   % QLatin1String(levelText(level).tag) % u" ["_s % channel % u"] [T "_s
                   % QString::number(threadId, 16) % u"] "_s % kindTag(kind) % title % u'\n';
    if (!data.isEmpty()) {
        // Works on a copy, since replace changes the string. Each data line is indented, which
        // sets it apart from the first line of an entry.
        const QStringList lines = QString(data).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
        for (const QString& l : lines)
            line += u"  "_s % l % u'\n';
    }
    return line.toUtf8();
}
