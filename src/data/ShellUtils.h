#pragma once

#include <QString>
#include <QStringList>

// Starting programs and opening documents and web pages. Arguments always travel as a list;
// no command line is ever given to a shell.
struct TShellUtils
{
    // A program (found on PATH or by path) is started detached with args. Anything else (a URL,
    // a document) is handed to the desktop opener. True when it could be started.
    static bool TryExecute(const QString& command, const QStringList& args = {});
    // TryExecute, raising EValidationError "Não foi possível executar o comando: %s." on failure.
    static void Execute(const QString& command, const QStringList& args = {});
    // The desktop opener, then the Debian browser alternatives. True when one of them started.
    static bool TryOpenInBrowser(const QString& url);

    // Runs the program in workDir (empty: the current folder), waits without limit and returns
    // its exit code. A program that cannot start raises EValidationError
    // "Não foi possível executar o comando: %s: %d".
    static int ExecuteAndWait(const QString& program, const QStringList& args, const QString& workDir = {});
    // The same, returning standard output and standard error joined, decoded as Windows-1252.
    static QString ExecuteAndWaitGetOutput(const QString& program, const QStringList& args,
                                           const QString& workDir = {});

    // The program that opens URLs and documents ("xdg-open"); tests put a stand-in here.
    static void SetOpener(const QString& program);
    static QString Opener();
};
