#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// Severity of a log entry; the logger drops entries below its level.
enum class TSiLevel { Debug, Verbose, Message, Warning, Error, Fatal };

// What an entry records; it decides the level and the tag shown in the text.
enum class TSiEntryKind {
    Message,
    Debug,
    Warning,
    Error,
    Exception,
    EnterProcess,
    LeaveProcess,
    EnterMethod,
    LeaveMethod,
    Value,
    Text,
    Separator,
};

// One log entry, already masked; formatted to text once, when a connection stores or writes it.
struct TSiEntry
{
    TSiEntryKind kind = TSiEntryKind::Message;
    TSiLevel level = TSiLevel::Message;
    QDateTime timestamp;
    quint64 threadId = 0;
    QString appName;
    QString channel;
    QString title;
    QString data; // the body below the title: exception text, value, list, table

    // "2024-05-01 10:00:00.123 WARN  [Main] [T 1a2b] title", then the body's lines indented by
    // two spaces; UTF-8, every line ends in "\n".
    QByteArray toText() const;

    static QString levelName(TSiLevel level);
    // Accepts the names of levelName() in any letter case; nothing for anything else.
    static std::optional<TSiLevel> parseLevel(const QString& text);
};
