#pragma once

#include "SiChannel.h"
#include "SiConnection.h"
#include "SiEntry.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class TSiMemoryConnection;

// The process's logger: channels produce entries, connections store or write them. Disabled and
// without connections until configured. All operations are safe from any thread; writes to the
// connections are serialised.
//
// Configuration text: one "name = value" per line; "#" or ";" starts a comment line; names are
// "enabled" (true/false), "level" (debug, verbose, message, warning, error, fatal), "appname" and
// "connections", a list such as
//   file(filename="zinvo.sil", append=true, encrypt=true, key="..."), mem(maxsize=2048)
// "mem" keeps the newest entries up to maxsize KB; "file" writes to filename (protected with key
// when encrypt is true). Other protocols are kept in the list but write nothing. Lines that do not
// follow this are ignored.
class TSiLogger
{
public:
    explicit TSiLogger(const QString& appName = QString());
    ~TSiLogger();
    TSiLogger(const TSiLogger&) = delete;
    TSiLogger& operator=(const TSiLogger&) = delete;

    // The process-wide logger, named after the executable.
    static TSiLogger& instance();
    // The process-wide logger's channel "Main".
    static TSiChannel& main();

    TSiChannel& mainChannel() { return m_main; }
    static QString mainChannelName() { return QStringLiteral("Main"); }

    QString appName() const;
    void setAppName(const QString& name);
    bool enabled() const { return m_enabled.load(); }
    void setEnabled(bool enabled) { m_enabled.store(enabled); }
    TSiLevel level() const { return TSiLevel(m_level.load()); }
    void setLevel(TSiLevel level) { m_level.store(int(level)); }
    bool accepts(TSiLevel level) const { return enabled() && int(level) >= m_level.load(); }

    // The connection list as text, items joined by ", ".
    QString connections() const;
    // Replaces every connection. A file that cannot be opened raises Exception and changes nothing.
    void setConnections(const QString& text);
    // Adds connections after the present ones, which stay open.
    void appendConnections(const QString& text);
    // Applies a configuration text (see above). A failing connection raises Exception.
    void loadConfiguration(const QString& text);

    // The first memory connection's entries as text; empty when there is none.
    QByteArray memoryContent() const;
    qsizetype memoryEntryCount() const;

    // Stamps (time, thread, application), masks and hands the entry to every connection. A
    // connection that fails is closed, and the others get an error entry saying why.
    void write(TSiEntry entry);

private:
    struct Target
    {
        TSiConnectionSpec spec;
        std::unique_ptr<TSiConnection> connection; // null: a protocol we do not write
    };
    static std::vector<Target> openTargets(const QString& text);
    const TSiMemoryConnection* firstMemory() const;
    // Writes to every open connection under the lock; returns what failed, those now closed.
    QStringList dispatch(const TSiEntry& entry);

    mutable std::mutex m_mutex;
    std::vector<Target> m_targets;
    QString m_appName;
    std::atomic<bool> m_enabled{false};
    std::atomic<int> m_level{int(TSiLevel::Debug)};
    TSiChannel m_main;
};
