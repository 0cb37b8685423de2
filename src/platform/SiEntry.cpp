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
    case TSiEntryKind::Separator: return u"----------------------------------------"_s;
    default: return QString();
    }
}

} // namespace

QString TSiEntry::levelName(TSiLevel level)
{
    switch (level) {
    case TSiLevel::Debug: return u"Debug"_s;
    case TSiLevel::Verbose: return u"Verbose"_s;
    case TSiLevel::Message: return u"Message"_s;
    case TSiLevel::Warning: return u"Warning"_s;
    case TSiLevel::Error: return u"Error"_s;
    case TSiLevel::Fatal: return u"Fatal"_s;
    }
    return QString();
}

std::optional<TSiLevel> TSiEntry::parseLevel(const QString& text)
{
    const QString t = text.trimmed();
    for (TSiLevel level : {TSiLevel::Debug, TSiLevel::Verbose, TSiLevel::Message, TSiLevel::Warning,
                           TSiLevel::Error, TSiLevel::Fatal}) {
        if (t.compare(levelName(level), Qt::CaseInsensitive) == 0)
            return level;
    }
    return std::nullopt;
}

QByteArray TSiEntry::toText() const
{
    QString line = timestamp.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s) % u' '
                   % levelName(level).left(5).toUpper().leftJustified(5) % u" ["_s % channel % u"] [T "_s
                   % QString::number(threadId, 16) % u"] "_s % kindTag(kind) % title % u'\n';
    if (!data.isEmpty()) {
        const QStringList lines = QString(data).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
        for (const QString& l : lines)
            line += u"  "_s % l % u'\n';
    }
    return line.toUtf8();
}
