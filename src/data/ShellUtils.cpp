/*
 * Starts other programs in two ways: detached, where the caller learns only whether the start
 * worked, or awaited, where runToEnd blocks until the program ends and the caller gets its exit
 * code or its output. What is not a program goes to the opener, a process-wide setting that
 * SetOpener replaces for later calls.
 */
#include "data/ShellUtils.h"

#include "data/ValidationError.h"
#include "platform/AnsiCodec.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString& openerProgram()
{
    static QString program = u"xdg-open"_s;
    return program;
}

bool isProgram(const QString& command)
{
    // With a slash the command is a path and the file itself is tested; a URL fails that test and
    // so reaches the opener. Without one, only PATH is searched.
    if (command.contains(u'/')) {
        const QFileInfo fi(command);
        return fi.isFile() && fi.isExecutable();
    }
    return !QStandardPaths::findExecutable(command).isEmpty();
}

QString commandLine(const QString& program, const QStringList& args)
{
    // For the error message only: arguments holding blanks are not quoted.
    return args.isEmpty() ? program : program + u' ' + args.join(u' ');
}

// Starts the process and waits for it; failure to start raises the user's message.
void runToEnd(QProcess& process, const QString& program, const QStringList& args, const QString& workDir)
{
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    process.start(program, args);
    // -1 lifts the default time limit of both waits.
    if (!process.waitForStarted(-1)) {
        throw EValidationError(u"Não foi possível executar o comando: %1: %2"_s
                                   .arg(commandLine(program, args))
                                   .arg(int(process.error())));
    }
    process.waitForFinished(-1);
}

} // namespace

void TShellUtils::SetOpener(const QString& program) { openerProgram() = program; }
QString TShellUtils::Opener() { return openerProgram(); }

bool TShellUtils::TryExecute(const QString& command, const QStringList& args)
{
    if (command.isEmpty())
        return false;
    if (isProgram(command))
        return QProcess::startDetached(command, args);
    return QProcess::startDetached(openerProgram(), QStringList{command} + args);
}

void TShellUtils::Execute(const QString& command, const QStringList& args)
{
    if (!TryExecute(command, args))
        throw EValidationError(u"Não foi possível executar o comando: %1."_s.arg(command));
}

bool TShellUtils::TryOpenInBrowser(const QString& url)
{
    // True means the opener started, not that a page opened; the alternatives are tried only when
    // it could not start.
    if (QProcess::startDetached(openerProgram(), {url}))
        return true;
    for (const QString& browser : {u"x-www-browser"_s, u"sensible-browser"_s}) {
        if (QProcess::startDetached(browser, {url}))
            return true;
    }
    return false;
}

int TShellUtils::ExecuteAndWait(const QString& program, const QStringList& args, const QString& workDir)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    runToEnd(process, program, args, workDir);
    return process.exitCode();
}

QString TShellUtils::ExecuteAndWaitGetOutput(const QString& program, const QStringList& args,
                                             const QString& workDir)
{
    QProcess process;
    // Merged, so error lines keep their place among the output lines.
    process.setProcessChannelMode(QProcess::MergedChannels);
    runToEnd(process, program, args, workDir);
    return TAnsiCodec::Decode(process.readAll());
}
