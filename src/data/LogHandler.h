#pragma once

#include "ILog.h"

#include <QString>

class TSiLogger;

// The program's log handler: writes every facade call to the logger's channel "Main". Building it
// configures the logger from "log.sic" beside the program, or else from the program's path with
// the extension ".sic"; every file target there is protected with the log-file key. There is
// always an in-memory target "mem(maxsize=2048)"; without a configuration it is the only one.
class TLogHandler : public ILog
{
public:
    // On the process-wide logger, with the running program's path and LogFileKey().
    TLogHandler();
    // Raises Exception when the configuration cannot be read or one of its files cannot be opened.
    TLogHandler(TSiLogger& logger, const QString& programPath, const QString& logFileKey);

    QString Name() const override;
    void Started() override;
    void Finished() override;
    void Info(const QString& msg) override;
    void Warning(const QString& msg) override;
    void Debug(const QString& msg) override;
    void Exception(const std::exception_ptr& e, const QString& msg) override;
    void Custom(const QString& msg) override;
    void SQL(const QString& msg) override;

    // Writes the in-memory log to FilePath with the extension ".sil" (replaced or added) and returns
    // that name. An empty password writes plain text; otherwise the protected form (see
    // TSiCipherStream). An existing file is overwritten; errors raise Exception.
    static QString SaveMemLogToFile(const QString& filePath, const QString& password);
    static QString SaveMemLogToFile(TSiLogger& logger, const QString& filePath, const QString& password);

    // The key protecting the log files, from the setting "ChaveArquivoLog". It must be set before
    // the handler is built, so it is read before login. Empty: files are written unprotected.
    static void SetLogFileKey(const QString& key);
    static QString LogFileKey();
    static QString LogFileKeySetting() { return QStringLiteral("ChaveArquivoLog"); }

    // The configuration file that applies to ProgramPath, or an empty text when there is none.
    static QString ConfigurationFile(const QString& programPath);
    // Every "file(...)" target with arguments gets ", encrypt=true, key=\"<Key>\"" appended to them.
    // A "file(" without its ")" on the same line, and "file()", stay as they are; so does the whole
    // text when Key is empty.
    static QString ProtectFileTargets(const QString& configuration, const QString& key);
    static QString MemoryTarget() { return QStringLiteral("mem(maxsize=2048)"); }

private:
    TSiLogger& m_logger;
};
