/*
 * Passes log texts to a list of registered handlers that can change while other threads are
 * logging. The list and the program name are each an immutable object behind an atomic shared
 * pointer: writers swap in a new object, readers load the pointer and keep what they got. A text
 * is formatted first, then masked once, then given to the handlers, so values inserted into a
 * pattern are masked as well.
 */
#include "Log.h"

#include "platform/Exception.h"
#include "platform/LogMask.h"
#include "platform/SiFormat.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using HandlerList = std::vector<std::shared_ptr<ILog>>;

std::atomic<std::shared_ptr<const HandlerList>>& handlers()
{
    // Starts as an empty list, not a null pointer, because readers dereference the loaded pointer
    // without a check; Release keeps to the same rule.
    static std::atomic<std::shared_ptr<const HandlerList>> list{std::make_shared<const HandlerList>()};
    return list;
}

std::atomic<std::shared_ptr<const QString>>& programName()
{
    static std::atomic<std::shared_ptr<const QString>> name{std::make_shared<const QString>()};
    return name;
}

template<typename Call>
void forEachHandler(Call&& call)
{
    // The local pointer keeps the list and its handlers alive for the whole walk, even if Release
    // runs meanwhile.
    const std::shared_ptr<const HandlerList> snapshot = handlers().load();
    for (const std::shared_ptr<ILog>& handler : *snapshot)
        call(*handler);
}

QString masked(const QString& text)
{
    return TLogMask::Apply(text);
}

// One text operation of every handler, with the masked text.
void send(void (ILog::*operation)(const QString&), const QString& msg)
{
    const QString text = masked(msg);
    forEachHandler([&](ILog& h) { (h.*operation)(text); });
}

} // namespace

void TLog::AddHandler(std::shared_ptr<ILog> handler)
{
    Q_ASSERT(handler);
    std::shared_ptr<const HandlerList> current = handlers().load();
    const QString name = handler->Name();
    // The list is copied, extended and swapped in only if nobody replaced it meanwhile. A failed
    // exchange, which the weak form may also give for no reason, reloads current, so the next
    // round checks for duplicate names against the newest list.
    for (;;) {
        for (const std::shared_ptr<ILog>& h : *current) {
            // The "::" below is needed because inside TLog the name Exception means the method.
            if (h->Name() == name)
                throw ::Exception(siFormat(u"Log Handler %s já registrado."_s, {name}));
        }
        auto next = std::make_shared<HandlerList>(*current);
        next->push_back(handler);
        if (handlers().compare_exchange_weak(current, std::shared_ptr<const HandlerList>(std::move(next))))
            return;
    }
}

void TLog::Started()
{
    // Stored before the line is built, since ProgramName() reads it back.
    programName().store(
        std::make_shared<const QString>(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()));
    const QString line = masked(siFormat(u"%s versão '%s' iniciado."_s,
                                           {ProgramName(), QCoreApplication::applicationVersion()}));
    forEachHandler([&](ILog& h) {
        h.Started();
        h.Custom(line);
    });
}

void TLog::Finished(int exitCode)
{
    Info(u"%s finalizado. ExitCode: %d"_s, {ProgramName(), exitCode});
}

void TLog::Info(const QString& msg) { send(&ILog::Info, msg); }
void TLog::Info(const QString& pattern, const QVariantList& args) { send(&ILog::Info, siFormat(pattern, args)); }
void TLog::Warning(const QString& msg) { send(&ILog::Warning, msg); }
void TLog::Warning(const QString& pattern, const QVariantList& args) { send(&ILog::Warning, siFormat(pattern, args)); }
void TLog::Debug(const QString& msg) { send(&ILog::Debug, msg); }
void TLog::Debug(const QString& pattern, const QVariantList& args) { send(&ILog::Debug, siFormat(pattern, args)); }
void TLog::Custom(const QString& msg) { send(&ILog::Custom, msg); }
void TLog::Custom(const QString& pattern, const QVariantList& args) { send(&ILog::Custom, siFormat(pattern, args)); }
void TLog::SQL(const QString& msg) { send(&ILog::SQL, msg); }

void TLog::Exception(const std::exception_ptr& e, const QString& msg)
{
    const QString text = masked(msg);
    forEachHandler([&](ILog& h) { h.Exception(e, text); });
}

void TLog::Exception(const QString& msg)
{
    // Outside a catch block current_exception gives a null pointer, which ends the call here.
    if (const std::exception_ptr current = std::current_exception())
        Exception(current, msg);
}

QString TLog::ProgramName()
{
    return *programName().load();
}

int TLog::HandlerCount()
{
    return int(handlers().load()->size());
}

void TLog::Release()
{
    // A walk already running still owns the old list, so its handlers are destroyed only after
    // that walk ends.
    handlers().store(std::make_shared<const HandlerList>());
    programName().store(std::make_shared<const QString>());
}
