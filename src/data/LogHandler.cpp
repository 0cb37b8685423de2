/*
 * Connects the logging facade to a TSiLogger and saves that logger's memory log to disk. The
 * constructor finds the configuration, adds the key to its file targets, loads it and then makes
 * sure a memory target exists; from then on each call is forwarded to the main channel. The key is
 * shared by the process behind a mutex, and the default constructor takes its value at that
 * moment, so a later SetLogFileKey does not alter a handler already built.
 */
#include "LogHandler.h"

#include "platform/Exception.h"
#include "platform/SiCipherStream.h"
#include "platform/SiConnection.h"
#include "platform/SiLogger.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

std::mutex keyMutex;
QString logFileKey;

// Only the last suffix is replaced: "a.b.exe" becomes "a.b.sic", and "app" becomes "app.sic". A
// name ending in "." has an empty suffix but already has its point, so "app." also gives
// "app.sic".
QString withExtension(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    if (suffix.isEmpty() && !path.endsWith(u'.'))
        return path + u'.' + extension;
    return path.left(path.size() - suffix.size()) + extension;
}

// Reads a whole configuration text: UTF-8 (with or without BOM), or Latin-1 when it is not UTF-8.
QString readText(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(u"Não foi possível ler a configuração de log %1: %2"_s.arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The conversion to QString runs the decoder, so hasError says something only after this line.
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Tells a real "file(" item from the tail of a longer word: in "logfile(" the character before is
// a letter, so it does not count.
bool isItemStart(const QString& line, qsizetype pos)
{
    if (pos == 0)
        return true;
    const QChar before = line.at(pos - 1);
    return !before.isLetterOrNumber() && before != u'_';
}

} // namespace

TLogHandler::TLogHandler() : TLogHandler(TSiLogger::instance(), QCoreApplication::applicationFilePath(), LogFileKey())
{
}

TLogHandler::TLogHandler(TSiLogger& logger, const QString& programPath, const QString& logFileKey)
    : m_logger(logger)
{
    bool plainFileTargets = false;
    const QString configFile = ConfigurationFile(programPath);
    if (!configFile.isEmpty()) {
        const QString text = readText(configFile);
        // Only noted here; the warning has to wait until the connections are in place.
        plainFileTargets = logFileKey.isEmpty() && text.contains(u"file("_s);
        // Loaded from memory: the key never lands in a file of its own.
        m_logger.loadConfiguration(ProtectFileTargets(text, logFileKey));
    }
    // Asked after loading, because the configuration decides it. An enabled logger keeps its
    // targets and gains the memory one; a logger left disabled has its connections replaced by the
    // memory target alone and is switched on.
    if (m_logger.enabled()) {
        m_logger.appendConnections(MemoryTarget());
    } else {
        m_logger.setConnections(MemoryTarget());
        m_logger.setEnabled(true);
    }
    if (plainFileTargets)
        m_logger.mainChannel().logWarning(u"Chave do arquivo de log (%s) não configurada: arquivos de log gravados sem proteção."_s,
                                          {LogFileKeySetting()});
}

QString TLogHandler::Name() const
{
    // The name is the same for every instance, so TLog::AddHandler accepts only one TLogHandler at
    // a time.
    return u"LogHandler"_s;
}

void TLogHandler::Started() { m_logger.mainChannel().enterProcess(); }
void TLogHandler::Finished() { m_logger.mainChannel().leaveProcess(); }
void TLogHandler::Info(const QString& msg) { m_logger.mainChannel().logMessage(msg); }
void TLogHandler::Warning(const QString& msg) { m_logger.mainChannel().logWarning(msg); }
void TLogHandler::Debug(const QString& msg) { m_logger.mainChannel().logDebug(msg); }
// Custom and SQL texts are logged at debug level, like Debug itself.
void TLogHandler::Custom(const QString& msg) { m_logger.mainChannel().logDebug(msg); }
void TLogHandler::SQL(const QString& msg) { m_logger.mainChannel().logDebug(msg); }

void TLogHandler::Exception(const std::exception_ptr& e, const QString& msg)
{
    m_logger.mainChannel().logException(e, msg);
}

QString TLogHandler::SaveMemLogToFile(const QString& filePath, const QString& password)
{
    return SaveMemLogToFile(TSiLogger::instance(), filePath, password);
}

QString TLogHandler::SaveMemLogToFile(TSiLogger& logger, const QString& filePath, const QString& password)
{
    const QString fileName = withExtension(filePath, u"sil"_s);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ::Exception(u"Não foi possível criar o arquivo de log %1: %2"_s.arg(fileName, file.errorString()));
    const QByteArray content = logger.memoryContent();
    if (password.isEmpty()) {
        // A short write counts as a failure too, not just the -1 of an error.
        if (file.write(content) != content.size())
            throw ::Exception(u"Erro ao gravar o arquivo de log %1: %2"_s.arg(fileName, file.errorString()));
    } else {
        TSiCipherStream cipher(file, password);
        cipher.write(content);
        // Finishing comes before the flush below, so that whatever it still writes to the file is
        // covered by that check.
        cipher.finish();
    }
    // QFile buffers its writes, so a full disk may show up only here, after write has reported
    // success.
    if (!file.flush())
        throw ::Exception(u"Erro ao gravar o arquivo de log %1: %2"_s.arg(fileName, file.errorString()));
    return fileName;
}

void TLogHandler::SetLogFileKey(const QString& key)
{
    std::lock_guard lock(keyMutex);
    logFileKey = key;
}

QString TLogHandler::LogFileKey()
{
    std::lock_guard lock(keyMutex);
    // The returned copy is made before the lock is released.
    return logFileKey;
}

QString TLogHandler::ConfigurationFile(const QString& programPath)
{
    const QFileInfo program(programPath);
    // "log.sic" wins when both files exist: for "/opt/app/prog.exe" the order is
    // "/opt/app/log.sic", then "/opt/app/prog.sic".
    const QString beside = program.absolutePath() + u"/log.sic"_s;
    if (QFileInfo::exists(beside))
        return beside;
    const QString named = withExtension(program.absoluteFilePath(), u"sic"_s);
    return QFileInfo::exists(named) ? named : QString();
}

QString TLogHandler::ProtectFileTargets(const QString& configuration, const QString& key)
{
    if (key.isEmpty())
        return configuration;
    // Quotes inside the key are doubled so that they do not end the quoted value: a"b is written
    // as "a""b".
    const QString extra = u", encrypt=true, key=\""_s + QString(key).replace(u"\""_s, u"\"\""_s) + u'"';
    // Splitting at "\n" leaves a "\r" at the end of its line, and inserting before the ")" does
    // not disturb it, so CRLF text keeps its line ends.
    QStringList lines = configuration.split(u'\n');
    for (QString& line : lines) {
        for (qsizetype pos = line.indexOf(u"file("_s); pos >= 0; pos = line.indexOf(u"file("_s, pos + 1)) {
            if (!isItemStart(line, pos))
                continue;
            // "file" has four letters, so this is the index of the "(".
            const qsizetype open = pos + 4;
            const qsizetype close = TSiConnection::closingParenthesis(line, open);
            if (close < 0)
                break;
            // The added text starts with a comma and therefore needs an argument before it.
            if (line.mid(open + 1, close - open - 1).trimmed().isEmpty())
                continue;
            // For file(filename="a.sil") the close is at 20, and the result is
            // file(filename="a.sil", encrypt=true, key="..."). The insertion lies behind pos, so
            // searching on from pos + 1 stays valid and several targets on one line are each
            // handled.
            line.insert(close, extra);
        }
    }
    return lines.join(u'\n');
}
