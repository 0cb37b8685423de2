/*
 * Filters, stamps and masks incoming entries, then hands them to the configured connections in
 * list order. The enabled flag and the level are atomics, so a rejected entry takes no lock; the
 * targets and the application name share one mutex, which stays held while connections write. New
 * connections are opened before that mutex is taken, and then swapped in or appended. A connection
 * that throws while writing is closed, but its place in the list remains.
 */
#include "SiLogger.h"

#include "LogMask.h"
#include "SiMemoryConnection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

using namespace Qt::StringLiterals;

TSiLogger::TSiLogger(const QString& appName) : m_appName(appName), m_main(*this, mainChannelName()) {}

TSiLogger::~TSiLogger() = default;

TSiLogger& TSiLogger::instance()
{
    // Built once, on the first call, even when threads race for it. The executable path comes from
    // QCoreApplication, so the application object should exist by then.
    static TSiLogger logger(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    return logger;
}

TSiChannel& TSiLogger::main()
{
    return instance().mainChannel();
}

QString TSiLogger::appName() const
{
    std::lock_guard lock(m_mutex);
    return m_appName;
}

void TSiLogger::setAppName(const QString& name)
{
    std::lock_guard lock(m_mutex);
    m_appName = name;
}

// Touches no member, so callers run it without the lock. If one create() throws, the targets
// already opened are closed as the vector unwinds, and m_targets has not been touched.
std::vector<TSiLogger::Target> TSiLogger::openTargets(const QString& text)
{
    std::vector<Target> targets;
    for (const TSiConnectionSpec& spec : TSiConnection::parseList(text))
        targets.push_back(Target{spec, TSiConnection::create(spec)});
    return targets;
}

QString TSiLogger::connections() const
{
    std::lock_guard lock(m_mutex);
    QStringList items;
    // Targets closed after an error are listed too, since only their connection was reset.
    for (const Target& t : m_targets)
        items << t.spec.text;
    return items.join(u", "_s);
}

void TSiLogger::setConnections(const QString& text)
{
    std::vector<Target> targets = openTargets(text);
    std::lock_guard lock(m_mutex);
    // The old connections now sit in the local vector. It was declared before the lock and so is
    // destroyed after the unlock: closing them does not hold up other threads.
    m_targets.swap(targets);
}

void TSiLogger::appendConnections(const QString& text)
{
    std::vector<Target> targets = openTargets(text);
    std::lock_guard lock(m_mutex);
    for (Target& t : targets)
        m_targets.push_back(std::move(t));
}

void TSiLogger::loadConfiguration(const QString& text)
{
    // Values are collected first and applied at the end. An unset optional means the name was
    // absent or its value not understood, and the current setting stays. When a name is repeated,
    // the last accepted value wins.
    std::optional<bool> enabled;
    std::optional<TSiLevel> level;
    std::optional<QString> appName;
    std::optional<QString> connectionText;
    const QStringList lines = QString(text).replace(u"\r\n"_s, u"\n"_s).split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        // Only the first "=" splits the line, so those inside a connection list stay in the value.
        // An "=" at position 0 leaves no name, and the line is skipped.
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (name == u"enabled"_s) {
            const QString v = value.toLower();
            if (v == u"true"_s || v == u"yes"_s || v == u"1"_s)
                enabled = true;
            else if (v == u"false"_s || v == u"no"_s || v == u"0"_s)
                enabled = false;
        } else if (name == u"level"_s) {
            if (const auto parsed = TSiEntry::parseLevel(value))
                level = parsed;
        } else if (name == u"appname"_s) {
            if (!value.isEmpty())
                appName = value;
        } else if (name == u"connections"_s) {
            connectionText = value;
        }
    }
    // Open the files first, so a failure leaves the logger as it was.
    if (connectionText)
        setConnections(*connectionText);
    if (level)
        setLevel(*level);
    if (appName)
        setAppName(*appName);
    if (enabled)
        setEnabled(*enabled);
}

// The caller must hold m_mutex, also while it uses the pointer, because replacing the list
// destroys the connection.
const TSiMemoryConnection* TSiLogger::firstMemory() const
{
    for (const Target& t : m_targets) {
        if (const auto* mem = dynamic_cast<const TSiMemoryConnection*>(t.connection.get()))
            return mem;
    }
    return nullptr;
}

QByteArray TSiLogger::memoryContent() const
{
    std::lock_guard lock(m_mutex);
    const TSiMemoryConnection* mem = firstMemory();
    return mem ? mem->content() : QByteArray();
}

qsizetype TSiLogger::memoryEntryCount() const
{
    std::lock_guard lock(m_mutex);
    const TSiMemoryConnection* mem = firstMemory();
    return mem ? mem->entryCount() : 0;
}

void TSiLogger::write(TSiEntry entry)
{
    if (!accepts(entry.level))
        return;
    entry.timestamp = QDateTime::currentDateTime();
    entry.threadId = quint64(quintptr(QThread::currentThreadId()));
    // Masking runs before the lock is taken, so threads do not wait for each other's text to be
    // masked.
    entry.title = TLogMask::Apply(entry.title);
    entry.data = TLogMask::Apply(entry.data);

    std::lock_guard lock(m_mutex);
    entry.appName = m_appName;
    QStringList failures = dispatch(entry);
    // Each round closes at least one connection, so this ends.
    while (!failures.isEmpty()) {
        // A copy of the entry, so the notice keeps its time, thread and channel. If a file fails
        // beside a working memory connection, the next round stores the notice in memory and
        // returns no failures.
        TSiEntry notice = entry;
        notice.kind = TSiEntryKind::Error;
        notice.level = TSiLevel::Error;
        notice.title = u"Conexão de log desativada após erro"_s;
        notice.data = failures.join(u'\n');
        failures = dispatch(notice);
    }
}

QStringList TSiLogger::dispatch(const TSiEntry& entry)
{
    QStringList failures;
    for (Target& t : m_targets) {
        if (!t.connection)
            continue;
        try {
            t.connection->write(entry);
        } catch (const std::exception& e) {
            // The null pointer makes later rounds skip this target, while the loop goes on to the
            // others. The spec survives to name the failure. The exception text has not been
            // through write()'s masking, so it is masked here.
            t.connection.reset();
            failures << t.spec.protocol % u"("_s % t.spec.option(u"filename"_s) % u"): "_s
                            % TLogMask::Apply(QString::fromUtf8(e.what()));
        }
    }
    return failures;
}
