/*
 * Exercises the logger from its parts up to whole targets: the in-memory ring, the parsing of
 * configuration and connection texts, the filter by switch and level, the channel's kinds of
 * entry, and plain or encrypted files. Most logger tests follow one path: set the connections,
 * enable the logger, log through the main channel, then read back the memory content or the file.
 * Enabling is a needed step, since the tests expect a fresh logger to drop what it is given. The
 * last tests cover targets that fail to open or to write, and several threads sharing one logger.
 */
#include "platform/Exception.h"
#include "platform/SiCipherStream.h"
#include "platform/SiLogger.h"
#include "platform/SiMemoryConnection.h"
#include "support/SilTestDecrypt.h"

#include <QFile>
#include <QTemporaryDir>
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as empty, so a missing file shows up as a failed contains()
// check in the caller.
QByteArray readIfExists(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds an entry by hand so the ring can be tested without a logger, its switch or its level
// filter.
TSiEntry entryWithTitle(const QString& title)
{
    TSiEntry e;
    e.kind = TSiEntryKind::Message;
    e.level = TSiLevel::Message;
    e.channel = u"Main"_s;
    e.title = title;
    return e;
}

TEST(SiMemoryConnection, KeepsNewestEntriesWithinBound)
{
    TSiMemoryConnection ring(2048);
    // The number is padded to three digits, so titles have equal length and "entrada 000 " cannot
    // match another entry. Each title takes 72 bytes, so 200 of them need at least 14400 and the
    // 2048-byte ring has to drop old ones.
    for (int i = 0; i < 200; ++i)
        ring.write(entryWithTitle(u"entrada %1 "_s.arg(i, 3, 10, QChar(u'0')) + QString(60, u'x')));
    const QByteArray content = ring.content();
    EXPECT_LE(content.size(), 2048);
    EXPECT_EQ(ring.size(), content.size());
    EXPECT_GT(ring.entryCount(), 5);
    EXPECT_LT(ring.entryCount(), 200);
    EXPECT_TRUE(content.contains("entrada 199 "));
    EXPECT_FALSE(content.contains("entrada 000 "));
    // What remains is whole entries, the oldest first.
    EXPECT_TRUE(content.endsWith("\n"));
    EXPECT_LT(content.indexOf("entrada 198 "), content.indexOf("entrada 199 "));
}

TEST(SiMemoryConnection, EntryLargerThanRingKeepsItsStartOnly)
{
    TSiMemoryConnection ring(1024);
    ring.write(entryWithTitle(u"antes"_s));
    // The title alone exceeds the 1024 bytes. The ring is expected to end up exactly full with the
    // start of this entry, and "antes" no longer counts.
    ring.write(entryWithTitle(u"grande"_s + QString(5000, u'y')));
    EXPECT_EQ(ring.entryCount(), 1);
    EXPECT_EQ(ring.content().size(), 1024);
    EXPECT_TRUE(ring.content().contains("grande"));
}

struct ConfigCase
{
    const char* name;
    QString text;
    bool enabled;
    QString connections;
    TSiLevel level;
};

void PrintTo(const ConfigCase& c, std::ostream* os)
{
    *os << c.name;
}


class SiLoggerConfigTest : public ::testing::TestWithParam<ConfigCase>
{};

// The loader must never throw on bad text; what it cannot use leaves the defaults, which the Empty
// case pins as disabled, no connections and level Debug.
TEST_P(SiLoggerConfigTest, IgnoresWhatItCannotRead)
{
    const ConfigCase& c = GetParam();
    TSiLogger logger(u"teste"_s);
    ASSERT_NO_THROW(logger.loadConfiguration(c.text)) << c.name;
    EXPECT_EQ(logger.enabled(), c.enabled) << c.name;
    EXPECT_EQ(logger.connections(), c.connections) << c.name;
    EXPECT_EQ(logger.level(), c.level) << c.name;
}

// In BadLinesIgnored the unclosed file(, the nameless (x=1) and 9(a=b) disappear, yet
// mem(maxsize=abc) stays because its form is right even though its value is no number. The comma
// inside the quoted pipe name must not split the list. In LaterLinesWin the empty last line clears
// the connections set before it.
INSTANTIATE_TEST_SUITE_P(
    Texts, SiLoggerConfigTest,
    ::testing::Values(
        ConfigCase{"Empty", QString(), false, QString(), TSiLevel::Debug},
        ConfigCase{"Plain", u"enabled = true\nlevel = warning\nconnections = mem(maxsize=10)\n"_s, true,
                   u"mem(maxsize=10)"_s, TSiLevel::Warning},
        ConfigCase{"CrLfCommentsAndCase", u"; comentário\r\n# outro\r\nEnabled=TRUE\r\nCONNECTIONS = mem()\r\n"_s, true,
                   u"mem()"_s, TSiLevel::Debug},
        ConfigCase{"BadLinesIgnored",
                   u"lixo sem igual\n=true\nenabled\nenabled = talvez\nlevel = altíssimo\n\x01\x02=\x03\n"
                   u"connections = file(, mem(maxsize=abc), (x=1), 9(a=b), pipe(pipename=\"a, b\")\n"_s,
                   false, u"mem(maxsize=abc), pipe(pipename=\"a, b\")"_s, TSiLevel::Debug},
        ConfigCase{"LaterLinesWin", u"enabled = true\nenabled = false\nconnections = mem()\nconnections = \n"_s, false,
                   QString(), TSiLevel::Debug}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SiConnection, ParsesQuotedOptions)
{
    // In this raw string the backslash is literal and the doubled quote stands for one quote
    // inside the value. The trailing mem has no parentheses, so it yields no spec and the list
    // holds one item.
    const auto specs = TSiConnection::parseList(uR"(file(filename="c:\log, 1.sil", key="a""b", append=true), mem)"_s);
    ASSERT_EQ(specs.size(), 1);
    EXPECT_EQ(specs[0].protocol, u"file"_s);
    EXPECT_EQ(specs[0].option(u"filename"_s), uR"(c:\log, 1.sil)"_s);
    EXPECT_EQ(specs[0].option(u"key"_s), u"a\"b"_s);
    EXPECT_TRUE(specs[0].boolOption(u"append"_s, false));
}

TEST(SiLogger, DropsEntriesWhenDisabledOrBelowLevel)
{
    TSiLogger logger;
    logger.setConnections(u"mem(maxsize=64)"_s);
    // Logged before setEnabled, so it must not be counted. Of the five calls only the warning and
    // the error pass both the switch and the level, hence the count of 2.
    logger.mainChannel().logMessage(u"desligado"_s);
    logger.setEnabled(true);
    logger.setLevel(TSiLevel::Warning);
    logger.mainChannel().logDebug(u"debug"_s);
    logger.mainChannel().logMessage(u"mensagem"_s);
    logger.mainChannel().logWarning(u"aviso %d"_s, {7});
    logger.mainChannel().logError(u"erro"_s);
    EXPECT_EQ(logger.memoryEntryCount(), 2);
    const QByteArray content = logger.memoryContent();
    EXPECT_TRUE(content.contains("aviso 7"));
    EXPECT_TRUE(content.contains("[Main]"));
    EXPECT_FALSE(content.contains("mensagem"));
}

TEST(SiChannel, WritesEveryKindOfEntryMasked)
{
    TSiLogger logger(u"teste"_s);
    logger.setConnections(u"mem(maxsize=64)"_s);
    logger.setEnabled(true);
    TSiChannel& main = logger.mainChannel();
    main.enterProcess();
    {
        // The tracker writes its Leave line when it is destroyed, so the inner scope is what puts
        // that line before "Lista" in the expected order.
        auto tracker = main.trackMethod(u"TDm.cds.OpenEmpty"_s);
        main.logValue(u"ChangeCount"_s, 3);
    }
    main.logStringList(u"Lista"_s, {u"a"_s, u"senha=abc"_s});
    main.logTable(u"usModified"_s, {u"ID"_s, u"NOME"_s}, {{u"1"_s, u"Ana"_s}});
    main.addSeparator();
    main.logException(std::make_exception_ptr(std::runtime_error("falha token=xyz")), u"Erro executando TJob"_s);
    // Without a title the exception's own message is expected to serve as one. The next two calls
    // pass an int and a null pointer, and neither may leave an entry, not even its title.
    main.logException(std::make_exception_ptr(Exception(u"Mensagem própria"_s)));
    main.logException(std::make_exception_ptr(42), u"não é exceção"_s);
    main.logException(std::exception_ptr(), u"nula"_s);

    const QString content = QString::fromUtf8(logger.memoryContent());
    const QStringList order = {u"Início do processo: teste"_s, u"Enter: TDm.cds.OpenEmpty"_s, u"ChangeCount = 3"_s,
                               u"Leave: TDm.cds.OpenEmpty"_s, u"Lista"_s, u"  senha=********"_s, u"  ID | NOME"_s,
                               u"  1 | Ana"_s, u"-----"_s, u"Erro executando TJob"_s,
                               u"  std::runtime_error: falha token=********"_s, u"Mensagem própria"_s,
                               u"  Exception: Mensagem própria"_s};
    qsizetype at = 0;
    // Each search starts at the previous match, so a part that exists only earlier in the text
    // counts as missing. After a miss the position stays put, which lets the remaining parts still
    // be checked.
    for (const QString& part : order) {
        const qsizetype found = content.indexOf(part, at);
        EXPECT_GE(found, 0) << "missing or out of order: " << part.toStdString() << "\n" << content.toStdString();
        if (found >= 0)
            at = found;
    }
    EXPECT_FALSE(content.contains(u"não é exceção"_s));
    EXPECT_FALSE(content.contains(u"nula"_s));
    EXPECT_FALSE(content.contains(u"xyz"_s));
}

TEST(SiLogger, FileTargetPlainAppendsOrStartsAnew)
{
    // Declared before the loggers so that the directory is removed only after they have been
    // destroyed.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.log"_s);
    {
        TSiLogger logger;
        logger.setConnections(u"file(filename=\"%1\")"_s.arg(path));
        logger.setEnabled(true);
        logger.mainChannel().logMessage(u"primeira"_s);
        // Written at once, not only when the logger goes.
        EXPECT_TRUE(readIfExists(path).contains("primeira"));
    }
    {
        TSiLogger logger;
        logger.setConnections(u"file(filename=\"%1\", append=true)"_s.arg(path));
        logger.setEnabled(true);
        logger.mainChannel().logMessage(u"segunda"_s);
    }
    QByteArray text = readIfExists(path);
    EXPECT_TRUE(text.contains("primeira"));
    EXPECT_TRUE(text.contains("segunda"));
    {
        // Without append=true the file must start empty, so the two earlier messages are gone.
        TSiLogger logger;
        logger.setConnections(u"file(filename=\"%1\")"_s.arg(path));
        logger.setEnabled(true);
        logger.mainChannel().logMessage(u"terceira"_s);
    }
    text = readIfExists(path);
    EXPECT_FALSE(text.contains("primeira"));
    EXPECT_TRUE(text.contains("terceira"));
}

TEST(SiLogger, FileTargetProtected)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"b.sil"_s);
    {
        TSiLogger logger;
        logger.setConnections(u"file(filename=\"%1\", append=true, encrypt=true, key=\"K8chave!\")"_s.arg(path));
        logger.setEnabled(true);
        logger.mainChannel().logMessage(u"conteúdo protegido"_s);
        logger.mainChannel().logMessage(u"outra linha"_s);
    }
    const QByteArray file = readIfExists(path);
    // An assertion rather than an expectation: decrypting below makes no sense if the header is
    // not there.
    ASSERT_TRUE(file.startsWith("SILE"));
    EXPECT_FALSE(file.contains("protegido"));
    const QByteArray plain = silTestDecrypt(file, u"K8chave!"_s);
    EXPECT_TRUE(plain.contains("conteúdo protegido")) << plain.constData();
    EXPECT_TRUE(plain.contains("outra linha"));
    // The test helper and the production decrypter must give the same bytes. A wrong key or a
    // different header must raise instead of returning garbage.
    EXPECT_EQ(TSiCipherStream::decrypt(file, u"K8chave!"_s), plain);
    EXPECT_THROW(TSiCipherStream::decrypt(file, u"errada"_s), Exception);
    EXPECT_THROW(TSiCipherStream::decrypt("SILX0123456789abcdef", u"x"_s), Exception);
}

TEST(SiLogger, UnopenableFileRaisesAndKeepsConnections)
{
    TSiLogger logger;
    logger.setConnections(u"mem(maxsize=64)"_s);
    // The failed call must leave the earlier list in force, not an empty or half-replaced one.
    EXPECT_THROW(logger.setConnections(u"file(filename=\"/nonexistent/dir/x.sil\")"_s), Exception);
    EXPECT_EQ(logger.connections(), u"mem(maxsize=64)"_s);
}

TEST(SiLogger, FailingConnectionIsClosedAndReported)
{
    if (!QFile::exists(u"/dev/full"_s))
        GTEST_SKIP() << "no /dev/full";
    TSiLogger logger;
    // /dev/full opens normally but fails writes for lack of space. It is listed first so that the
    // memory target shows a failing neighbour does not stop it. Two messages are logged to prove
    // that the failure is reported once, not once per message.
    logger.setConnections(u"file(filename=\"/dev/full\", append=true), mem(maxsize=64)"_s);
    logger.setEnabled(true);
    ASSERT_NO_THROW(logger.mainChannel().logMessage(u"primeira"_s));
    ASSERT_NO_THROW(logger.mainChannel().logMessage(u"segunda"_s));
    const QByteArray content = logger.memoryContent();
    EXPECT_TRUE(content.contains("primeira"));
    EXPECT_TRUE(content.contains("segunda"));
    EXPECT_EQ(content.count("Conexão de log desativada"), 1);
}

TEST(SiLogger, ManyThreadsLoseNoEntry)
{
    TSiLogger logger;
    // The ring must have room for all 2000 entries (4 threads of 500), or dropped old entries
    // would look like lost ones.
    logger.setConnections(u"mem(maxsize=8192)"_s);
    logger.setEnabled(true);
    constexpr int Threads = 4;
    constexpr int PerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // The thread number is captured by value because the loop variable changes while the
        // threads run.
        threads.emplace_back([&logger, t] {
            for (int i = 0; i < PerThread; ++i)
                logger.mainChannel().logMessage(u"t%d i%d"_s, {t, i});
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(logger.memoryEntryCount(), Threads * PerThread);
}

} // namespace
