/*
 * Checks the log handler from its configuration file to the log it leaves in memory or on disk.
 * Creating a handler finds the configuration beside the program, adds encryption to file targets
 * when there is a key, and makes sure a memory target is connected to the logger it was given.
 * Saving the memory log and a full run through the TLog facade are tested on top of that.
 * Encrypted output is decrypted again with a test helper to compare its content.
 */
#include "data/Log.h"
#include "data/LogHandler.h"
#include "platform/Exception.h"
#include "platform/SiLogger.h"
#include "support/QtPrinters.h"
#include "support/SilTestDecrypt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A failed ASSERT_TRUE only leaves this helper, not the calling test. The file is closed when f
// goes out of scope, so the content is on disk before a handler looks for it.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A file that can't be opened reads as empty, so callers check for expected content and not just
// for the absence of something.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own folder and logger, so configuration files don't leak between tests.
// Members are destroyed in reverse order, so keep logger after dir: it is then gone before the
// folder is deleted.
class LogHandlerTest : public ::testing::Test
{
protected:
    QString program() const { return dir.filePath(u"zinvo"_s); }
    QString file(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    TSiLogger logger{u"zinvo"_s};
};

TEST_F(LogHandlerTest, WithoutConfigurationOnlyTheMemoryTarget)
{
    TLogHandler handler(logger, program(), u"chave123"_s);
    EXPECT_TRUE(logger.enabled());
    EXPECT_EQ(logger.connections(), u"mem(maxsize=2048)"_s);
    EXPECT_EQ(handler.Name(), u"LogHandler"_s);
}

TEST_F(LogHandlerTest, ConfigurationWithoutFileTargetIsLoadedUnchanged)
{
    writeFile(file(u"log.sic"_s), "enabled = true\nconnections = pipe(pipename=\"zinvo\")\n");
    TLogHandler handler(logger, program(), u"chave123"_s);
    // The loaded target keeps its place and the memory target is added behind it. The key leaves
    // no trace because a pipe is not a file target.
    EXPECT_EQ(logger.connections(), u"pipe(pipename=\"zinvo\"), mem(maxsize=2048)"_s);
}

TEST_F(LogHandlerTest, DisabledConfigurationKeepsOnlyMemory)
{
    // The configured file target is dropped together with the disabled flag, but logging itself
    // stays on so that the memory log still fills.
    writeFile(file(u"log.sic"_s), QStringLiteral("enabled = false\nconnections = file(filename=\"%1\")\n")
                                      .arg(file(u"x.sil"_s)).toUtf8());
    TLogHandler handler(logger, program(), u"chave123"_s);
    EXPECT_TRUE(logger.enabled());
    EXPECT_EQ(logger.connections(), u"mem(maxsize=2048)"_s);
}

TEST_F(LogHandlerTest, LogSicWinsOverTheProgramsOwnFile)
{
    writeFile(file(u"zinvo.sic"_s), "enabled = true\nconnections = pipe(pipename=\"own\")\n");
    // Only the program's own file exists at this point. Once log.sic is written as well, the same
    // call has to return that one.
    EXPECT_EQ(TLogHandler::ConfigurationFile(program()), file(u"zinvo.sic"_s));
    writeFile(file(u"log.sic"_s), "enabled = true\nconnections = pipe(pipename=\"shared\")\n");
    EXPECT_EQ(TLogHandler::ConfigurationFile(program()), file(u"log.sic"_s));
    TLogHandler handler(logger, program(), u"k"_s);
    EXPECT_TRUE(logger.connections().startsWith(u"pipe(pipename=\"shared\")"_s));
    // A program with an extension looks for its name with ".sic" in its place.
    QFile::remove(file(u"log.sic"_s));
    EXPECT_EQ(TLogHandler::ConfigurationFile(file(u"zinvo.exe"_s)), file(u"zinvo.sic"_s));
}

TEST_F(LogHandlerTest, FileTargetOfTheConfigurationIsProtectedWithTheKey)
{
    const QString target = file(u"run.sil"_s);
    // The configuration asks for no encryption, but the key given to the handler wins. It also
    // brings its own memory target beside the file.
    writeFile(file(u"log.sic"_s),
              QStringLiteral("enabled = true\nconnections = file(filename=\"%1\", encrypt=false), mem(maxsize=64)\n")
                  .arg(target).toUtf8());
    {
        // The inner scope ends the handler and its logger before the file is read, so the
        // encrypted output is complete.
        TSiLogger own(u"zinvo"_s);
        TLogHandler handler(own, program(), u"K8chave!"_s);
        handler.Info(u"gravado em arquivo"_s);
    }
    const QByteArray bytes = readAll(target);
    ASSERT_TRUE(bytes.startsWith("SILE"));
    EXPECT_TRUE(silTestDecrypt(bytes, u"K8chave!"_s).contains("gravado em arquivo"));
}

TEST_F(LogHandlerTest, WithoutKeyFileTargetsArePlainAndThatIsLogged)
{
    const QString target = file(u"run.log"_s);
    writeFile(file(u"log.sic"_s), QStringLiteral("enabled = true\nconnections = file(filename=\"%1\")\n").arg(target).toUtf8());
    TLogHandler handler(logger, program(), QString());
    handler.Info(u"linha"_s);
    EXPECT_TRUE(readAll(target).contains("linha"));
    // An empty key doesn't stop file logging. The memory log must name the setting, so that the
    // plain output can be noticed.
    EXPECT_TRUE(logger.memoryContent().contains("ChaveArquivoLog"));
}

TEST_F(LogHandlerTest, UnreadableConfigurationRaises)
{
    // The name exists but can't be read as a file, and that raises. Content that can be read but
    // makes no sense is tolerated, as the next test shows.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"log.sic"_s)); // a folder where the file should be
    EXPECT_THROW(TLogHandler(logger, program(), u"k"_s), Exception);
}

TEST_F(LogHandlerTest, BrokenConfigurationDoesNotStopTheProgram)
{
    static const char broken[] = "\xff\xfe\x00garbage\nconnections = file(\nenabled = true\n\x80\x81";
    // The text contains a zero byte after its first two bytes, so the size is passed explicitly.
    // Without it the array would end there and the rest would not be written. The subtraction
    // leaves out the terminator.
    writeFile(file(u"log.sic"_s), QByteArray(broken, sizeof broken - 1));
    TLogHandler handler(logger, program(), u"k"_s);
    EXPECT_TRUE(logger.enabled());
    EXPECT_EQ(logger.connections(), u"mem(maxsize=2048)"_s);
}

// One row of the table for ProtectFileTargets. The name becomes part of the test's name, so it
// must be unique and made of letters and digits only.
struct ProtectCase
{
    const char* name;
    QString input;
    QString key;
    QString expected;
};

// GoogleTest finds this by argument type, so it has to stay in the same namespace as ProtectCase.
// Failures then show the name instead of raw bytes.
void PrintTo(const ProtectCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProtectFileTargetsTest : public ::testing::TestWithParam<ProtectCase>
{};

TEST_P(ProtectFileTargetsTest, AddsEncryptionToEveryFileTarget)
{
    const ProtectCase& c = GetParam();
    EXPECT_EQ(TLogHandler::ProtectFileTargets(c.input, c.key), c.expected);
}

// The arguments are inserted before the parenthesis that closes a file target on the same line.
// One inside quotes, as in "log (1).sil", doesn't count, and without a closing one the text is
// left alone. A quote in the key is doubled, so a"b is written as "a""b".
INSTANTIATE_TEST_SUITE_P(
    Configurations, ProtectFileTargetsTest,
    ::testing::Values(
        ProtectCase{"FileNameOnly", u"connections = file(filename=\"a.sil\")"_s, u"K"_s,
                    u"connections = file(filename=\"a.sil\", encrypt=true, key=\"K\")"_s},
        ProtectCase{"FileBeforeOtherTarget", u"connections = file(filename=\"a.sil\"), mem(maxsize=10)"_s, u"K"_s,
                    u"connections = file(filename=\"a.sil\", encrypt=true, key=\"K\"), mem(maxsize=10)"_s},
        ProtectCase{"TwoDifferentFileTargets", u"connections = file(filename=\"a.sil\"), file(filename=\"b.sil\")"_s,
                    u"K"_s,
                    u"connections = file(filename=\"a.sil\", encrypt=true, key=\"K\"), file(filename=\"b.sil\", encrypt=true, key=\"K\")"_s},
        ProtectCase{"ParenthesisInQuotedName", u"connections = file(filename=\"log (1).sil\")"_s, u"K"_s,
                    u"connections = file(filename=\"log (1).sil\", encrypt=true, key=\"K\")"_s},
        ProtectCase{"NoClosingParenthesisOnLine", u"connections = file(filename=\"a.sil\"\n)"_s, u"K"_s,
                    u"connections = file(filename=\"a.sil\"\n)"_s},
        ProtectCase{"EmptyArguments", u"connections = file()"_s, u"K"_s, u"connections = file()"_s},
        ProtectCase{"OtherWordEndingInFile", u"connections = profile(x=1)"_s, u"K"_s, u"connections = profile(x=1)"_s},
        ProtectCase{"QuoteInKeyIsDoubled", u"c = file(filename=\"a\")"_s, u"a\"b"_s,
                    u"c = file(filename=\"a\", encrypt=true, key=\"a\"\"b\")"_s},
        ProtectCase{"EmptyKeyLeavesText", u"c = file(filename=\"a\")"_s, QString(), u"c = file(filename=\"a\")"_s},
        ProtectCase{"CrLfKept", u"enabled = true\r\nc = file(filename=\"a\")\r\n"_s, u"K"_s,
                    u"enabled = true\r\nc = file(filename=\"a\", encrypt=true, key=\"K\")\r\n"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogHandlerTest, SaveMemLogPlainChangesTheExtension)
{
    TLogHandler handler(logger, program(), u"k"_s);
    handler.Info(u"na memória"_s);
    // The old content has to vanish completely. The comparison with the memory log below would
    // fail if the file were appended to or an old tail remained.
    writeFile(file(u"saida.sil"_s), "conteúdo antigo que deve sumir");
    const QString saved = TLogHandler::SaveMemLogToFile(logger, file(u"saida.txt"_s), QString());
    EXPECT_EQ(saved, file(u"saida.sil"_s));
    EXPECT_EQ(readAll(saved), logger.memoryContent());
    EXPECT_TRUE(readAll(saved).contains("na memória"));
    // A name without an extension gets one added, whereas the .txt above was replaced. Callers
    // must therefore use the returned name.
    EXPECT_EQ(TLogHandler::SaveMemLogToFile(logger, file(u"semextensao"_s), QString()), file(u"semextensao.sil"_s));
    EXPECT_FALSE(QFile::exists(file(u"saida.txt"_s)));
}

TEST_F(LogHandlerTest, SaveMemLogProtected)
{
    TLogHandler handler(logger, program(), u"k"_s);
    handler.Warning(u"confidencial"_s);
    const QString saved = TLogHandler::SaveMemLogToFile(logger, file(u"log.sil"_s), u"Senha#8"_s);
    const QByteArray bytes = readAll(saved);
    // At least 36 bytes are required, so that the multiple-of-16 check below can't pass on an
    // empty remainder.
    ASSERT_GE(bytes.size(), 20 + 16);
    EXPECT_TRUE(bytes.startsWith("SILE"));
    EXPECT_EQ((bytes.size() - 20) % 16, 0);
    // The warning text must not be readable in the file. Decrypting with the same password then
    // has to return the memory log byte for byte.
    EXPECT_FALSE(bytes.contains("confidencial"));
    EXPECT_EQ(silTestDecrypt(bytes, u"Senha#8"_s), logger.memoryContent());
}

TEST_F(LogHandlerTest, SaveMemLogToMissingFolderRaises)
{
    TLogHandler handler(logger, program(), u"k"_s);
    // The missing folders are not created, and the failure reaches the caller instead of being
    // lost.
    EXPECT_THROW(TLogHandler::SaveMemLogToFile(logger, file(u"nao/existe/x.sil"_s), QString()), Exception);
}

TEST_F(LogHandlerTest, RunThroughTheFacadeEndsInTheMemoryLog)
{
    // The facade is shared by the whole process, so handlers left from elsewhere are dropped
    // first. The Release at the end matters as well: this handler writes to a logger that ends
    // with the test.
    TLog::Release();
    TLog::AddHandler(std::make_shared<TLogHandler>(logger, program(), u"k"_s));
    TLog::Started();
    TLog::Info(u"trabalho"_s);
    TLog::SQL(u"SELECT 1"_s);
    // The pointer holds an int and not an exception object, so this call must leave no line. The
    // next one leaves two: the message and an indented line with the exception's text.
    TLog::Exception(std::make_exception_ptr(7), u"não é exceção"_s);
    TLog::Exception(std::make_exception_ptr(Exception(u"falhou"_s)), u"Erro ao abrir aba"_s);
    logger.mainChannel().logMessage(u"%dms=DoGetRecords: %s %s"_s, {12, u"TDm.cds"_s, u"ID = 1"_s});
    TLog::Finished(0);
    TLog::Release();

    const QString content = QString::fromUtf8(logger.memoryContent());
    const QStringList lines = content.split(u'\n', Qt::SkipEmptyParts);
    // Started gives the first two lines, Info and SQL one each, the real exception two, and the
    // direct channel message and Finished one each: eight in total. SQL is logged at debug level.
    const QStringList expected = {u"INFO  [Main]"_s, u"DEBUG [Main]"_s, u"INFO  [Main]"_s, u"DEBUG [Main]"_s,
                                  u"ERROR [Main]"_s, u"  Exception: falhou"_s, u"INFO  [Main]"_s, u"INFO  [Main]"_s};
    // The assertion stops the test on a wrong count, so the fixed indexes up to 7 below stay
    // within the list.
    ASSERT_EQ(lines.size(), expected.size()) << content.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].contains(expected[i])) << i << ": " << lines[i].toStdString();
    EXPECT_TRUE(lines[0].contains(u"Início do processo: zinvo"_s));
    EXPECT_TRUE(lines[1].contains(u"versão '"_s));
    EXPECT_TRUE(lines[4].contains(u"Erro ao abrir aba"_s));
    EXPECT_TRUE(lines[6].contains(u"12ms=DoGetRecords: TDm.cds ID = 1"_s));
    EXPECT_TRUE(lines[7].contains(u"finalizado. ExitCode: 0"_s));
    // The content was read after the final Release, so this also shows that releasing the handler
    // adds no closing line.
    EXPECT_FALSE(content.contains(u"Fim do processo"_s));
    EXPECT_FALSE(content.contains(u"não é exceção"_s));
}

} // namespace
