/*
 * Turns logging calls into TSiEntry records and passes them to the logger. Entries leave only
 * through send, which asks the logger about the level before it builds one. The overloads with a
 * pattern format it and then call their plain-text version, while MethodTracker ties the enter and
 * leave entries to a scope. The channel holds just a reference to its logger, so the logger must
 * outlive it.
 */
#include "SiChannel.h"

#include "Exception.h"
#include "SiFormat.h"
#include "SiLogger.h"
#include "TypeName.h"

using namespace Qt::StringLiterals;

namespace {

QString className(const std::exception& e)
{
    // typeid on a reference to a polymorphic class gives the dynamic type, so a derived exception
    // is named by its own class.
    return DemangledTypeName(typeid(e));
}

QString messageOf(const std::exception& e)
{
    // The project's own exceptions carry a QString; the others offer only bytes, which are read as
    // UTF-8.
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->message();
    return QString::fromUtf8(e.what());
}

} // namespace

TSiChannel::TSiChannel(TSiLogger& logger, const QString& name) : m_logger(logger), m_name(name) {}

void TSiChannel::send(TSiEntryKind kind, TSiLevel level, const QString& title, const QString& data)
{
    // The timestamp and the thread id that TSiEntry::toText prints are not set in this method.
    if (!m_logger.accepts(level))
        return;
    TSiEntry entry;
    entry.kind = kind;
    entry.level = level;
    entry.channel = m_name;
    entry.title = title;
    entry.data = data;
    m_logger.write(std::move(entry));
}

void TSiChannel::logMessage(const QString& text) { send(TSiEntryKind::Message, TSiLevel::Message, text); }
// The pattern is filled before send checks the level, so a refused entry still costs the
// formatting. This holds for each pattern overload.
void TSiChannel::logMessage(const QString& pattern, const QVariantList& args) { logMessage(siFormat(pattern, args)); }
void TSiChannel::logDebug(const QString& text) { send(TSiEntryKind::Debug, TSiLevel::Debug, text); }
void TSiChannel::logDebug(const QString& pattern, const QVariantList& args) { logDebug(siFormat(pattern, args)); }
void TSiChannel::logWarning(const QString& text) { send(TSiEntryKind::Warning, TSiLevel::Warning, text); }
void TSiChannel::logWarning(const QString& pattern, const QVariantList& args) { logWarning(siFormat(pattern, args)); }
void TSiChannel::logError(const QString& text) { send(TSiEntryKind::Error, TSiLevel::Error, text); }
void TSiChannel::logError(const QString& pattern, const QVariantList& args) { logError(siFormat(pattern, args)); }

void TSiChannel::logException(const std::exception& e, const QString& title)
{
    const QString message = messageOf(e);
    // Without a title, an error "disk full" gets that as its title, and the data adds the class
    // name in front of it.
    send(TSiEntryKind::Exception, TSiLevel::Error, title.isEmpty() ? message : title,
         className(e) % u": "_s % message);
}

void TSiChannel::logException(const std::exception_ptr& e, const QString& title)
{
    // Rethrowing a null pointer is undefined behaviour, so it has to leave here.
    if (!e)
        return;
    try {
        // Rethrowing is how the object behind the pointer is reached. An exception raised by the
        // nested logException call is not caught by the handler below it and goes to the caller.
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        logException(ex, title);
    } catch (...) {
        // Not an exception object: nothing to describe.
    }
}

void TSiChannel::logValue(const QString& name, const QVariant& value)
{
    // The pair goes into the title, not the data. A type that QVariant cannot turn into text
    // leaves nothing after " = ".
    send(TSiEntryKind::Value, TSiLevel::Debug, name % u" = "_s % value.toString());
}

void TSiChannel::logStringList(const QString& name, const QStringList& list)
{
    send(TSiEntryKind::Text, TSiLevel::Debug, name, list.join(u'\n'));
}

void TSiChannel::logTable(const QString& title, const QStringList& columns, const QList<QStringList>& rows)
{
    QStringList lines;
    lines.reserve(rows.size() + 1);
    lines << columns.join(u" | "_s);
    // Cells are joined as given, without padding, and a row may have more or fewer cells than the
    // header.
    for (const QStringList& row : rows)
        lines << row.join(u" | "_s);
    send(TSiEntryKind::Text, TSiLevel::Debug, title, lines.join(u'\n'));
}

void TSiChannel::logText(const QString& title, const QString& text)
{
    send(TSiEntryKind::Text, TSiLevel::Debug, title, text);
}

void TSiChannel::addSeparator() { send(TSiEntryKind::Separator, TSiLevel::Debug, QString()); }
void TSiChannel::enterMethod(const QString& method) { send(TSiEntryKind::EnterMethod, TSiLevel::Debug, method); }
void TSiChannel::leaveMethod(const QString& method) { send(TSiEntryKind::LeaveMethod, TSiLevel::Debug, method); }
// Process entries use the Message level and method entries Debug, so a logger that refuses Debug
// can still record the start and end of the process.
void TSiChannel::enterProcess() { send(TSiEntryKind::EnterProcess, TSiLevel::Message, m_logger.appName()); }
void TSiChannel::leaveProcess() { send(TSiEntryKind::LeaveProcess, TSiLevel::Message, m_logger.appName()); }

TSiChannel::MethodTracker::MethodTracker(TSiChannel& channel, const QString& method)
    : m_channel(channel), m_method(method)
{
    // If this throws, the destructor does not run, so no leave entry is written for a method whose
    // enter entry failed.
    m_channel.enterMethod(m_method);
}

TSiChannel::MethodTracker::~MethodTracker()
{
    try {
        m_channel.leaveMethod(m_method);
    } catch (const std::exception&) {
        // A failing connection must not turn scope exit into termination.
    }
}
