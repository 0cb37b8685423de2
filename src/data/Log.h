#pragma once

#include "ILog.h"

#include <QString>
#include <QVariantList>
#include <exception>
#include <memory>

// The program's logging facade: every call goes to each registered handler, in registration
// order. Patterns use the program's format syntax ("%s", "%d" ...; see siFormat). Secrets are
// masked (TLogMask) before any handler sees a text. Callable from any thread: each call works on
// a snapshot of the handler list, so a handler added meanwhile sees only later calls. An exception
// of a handler reaches the caller, and the handlers after it are skipped.
class TLog
{
public:
    TLog() = delete;

    // Raises Exception "Log Handler %s já registrado." when a handler of the same Name is there.
    static void AddHandler(std::shared_ptr<ILog> handler);

    // Sets the program name (the executable's name without folder and extension), then per
    // handler: Started and the Custom line "<program> versão '<version>' iniciado.".
    static void Started();
    // Only the Info line "<program> finalizado. ExitCode: <code>"; handlers' Finished is not called.
    static void Finished(int exitCode);

    static void Info(const QString& msg);
    static void Info(const QString& pattern, const QVariantList& args);
    static void Warning(const QString& msg);
    static void Warning(const QString& pattern, const QVariantList& args);
    static void Debug(const QString& msg);
    static void Debug(const QString& pattern, const QVariantList& args);
    static void Custom(const QString& msg);
    static void Custom(const QString& pattern, const QVariantList& args);
    static void SQL(const QString& msg);
    static void Exception(const std::exception_ptr& e, const QString& msg);
    // Inside a catch block: the exception being handled with Msg. Elsewhere nothing is logged.
    static void Exception(const QString& msg);

    static QString ProgramName();
    static int HandlerCount();
    // Program end: empties the handler list (releasing the handlers) and clears the program name.
    static void Release();
};
