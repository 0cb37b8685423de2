#pragma once

#include "SiEntry.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>

class TSiLogger;

// A named source of entries of one logger ("Main" is the program's). Every text is masked by the
// logger before any connection sees it. Safe to call from any thread.
class TSiChannel
{
public:
    TSiChannel(TSiLogger& logger, const QString& name);
    TSiChannel(const TSiChannel&) = delete;
    TSiChannel& operator=(const TSiChannel&) = delete;

    const QString& name() const { return m_name; }
    TSiLogger& logger() const { return m_logger; }

    // Patterns are filled by siFormat ("%s", "%d" ...).
    void logMessage(const QString& text);
    void logMessage(const QString& pattern, const QVariantList& args);
    void logDebug(const QString& text);
    void logDebug(const QString& pattern, const QVariantList& args);
    void logWarning(const QString& text);
    void logWarning(const QString& pattern, const QVariantList& args);
    void logError(const QString& text);
    void logError(const QString& pattern, const QVariantList& args);

    // The exception's class and message; the title defaults to the message.
    void logException(const std::exception& e, const QString& title = QString());
    // Anything thrown that is not a std::exception (and a null pointer) is ignored.
    void logException(const std::exception_ptr& e, const QString& title = QString());

    void logValue(const QString& name, const QVariant& value);
    void logStringList(const QString& name, const QStringList& list);
    // A table dump (a dataset's records): a header line of the columns, then one line per row.
    void logTable(const QString& title, const QStringList& columns, const QList<QStringList>& rows);
    void logText(const QString& title, const QString& text);
    void addSeparator();

    void enterMethod(const QString& method);
    void leaveMethod(const QString& method);
    void enterProcess();
    void leaveProcess();

    // Writes the enter entry now and the leave entry when the tracker goes out of scope.
    class MethodTracker
    {
    public:
        MethodTracker(TSiChannel& channel, const QString& method);
        ~MethodTracker();
        MethodTracker(const MethodTracker&) = delete;
        MethodTracker& operator=(const MethodTracker&) = delete;

    private:
        TSiChannel& m_channel;
        QString m_method;
    };
    [[nodiscard]] MethodTracker trackMethod(const QString& method) { return MethodTracker(*this, method); }

private:
    void send(TSiEntryKind kind, TSiLevel level, const QString& title, const QString& data = QString());

    TSiLogger& m_logger;
    QString m_name;
};
