/*
 * Checks that TLog passes each call on to its registered handlers, using recording handlers that
 * write into one shared journal, so the order of lines across handlers is checked too. A test
 * registers handlers through the fixture, calls TLog, then takes the journal and compares it with
 * literal lines. TLog's handler list is process-wide state, which is why the fixture calls Release
 * before and after each test. The harder cases add a handler or throw during a call, or log from
 * several threads.
 */
#include "data/Log.h"
#include "platform/Exception.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Records every call as "<handler>.<operation>:<text>" in one journal shared by the handlers.
struct Journal
{
    // Guards lines: the concurrency test logs from four threads into one journal.
    std::mutex mutex;
    QStringList lines;
    void add(const QString& line)
    {
        std::lock_guard lock(mutex);
        lines << line;
    }
    QStringList take()
    {
        std::lock_guard lock(mutex);
        // Empties the journal while reading it, so a second take in the same test returns only
        // what was logged in between.
        return std::exchange(lines, {});
    }
};

class RecordingLog : public ILog
{
public:
    RecordingLog(QString name, Journal& journal) : m_name(std::move(name)), m_journal(journal) {}
    QString Name() const override { return m_name; }
    void Started() override { add(u"Started"_s, QString()); }
    void Finished() override { add(u"Finished"_s, QString()); }
    void Info(const QString& msg) override { add(u"Info"_s, msg); }
    void Warning(const QString& msg) override { add(u"Warning"_s, msg); }
    void Debug(const QString& msg) override { add(u"Debug"_s, msg); }
    void Custom(const QString& msg) override { add(u"Custom"_s, msg); }
    void SQL(const QString& msg) override { add(u"SQL"_s, msg); }
    // Rethrows the pointer to get at its text: a std::exception gives what() read as UTF-8, a null
    // pointer gives "null", and another thrown type leaves "?". The text and the message are
    // joined with a bar, as in A.Exception:boom|título.
    void Exception(const std::exception_ptr& e, const QString& msg) override
    {
        QString what = u"?"_s;
        try {
            if (e)
                std::rethrow_exception(e);
            // Reached only for a null pointer, because rethrow_exception does not return.
            what = u"null"_s;
        } catch (const std::exception& ex) {
            what = QString::fromUtf8(ex.what());
        } catch (...) {
        }
        add(u"Exception"_s, what % u'|' % msg);
    }

    // Optional hook, run after the line is in the journal. A hook that throws or registers another
    // handler therefore still leaves this handler's own line behind.
    std::function<void(const QString& operation)> onCall;

private:
    void add(const QString& operation, const QString& msg)
    {
        // A null message drops the colon, so Started gives "A.Started". An empty but non-null
        // message would keep it.
        m_journal.add(m_name % u'.' % operation % (msg.isNull() ? QString() : u':' + msg));
        if (onCall)
            onCall(operation);
    }
    QString m_name;
    // The journal must outlive the handler. TearDown calls TLog::Release while the fixture's
    // journal still exists.
    Journal& m_journal;
};

class TLogTest : public ::testing::Test
{
protected:
    void SetUp() override { TLog::Release(); }
    void TearDown() override { TLog::Release(); }

    // Returns the handler so that a test can set onCall after registration. A refused name throws
    // out of AddHandler before anything is returned.
    std::shared_ptr<RecordingLog> add(const QString& name)
    {
        auto log = std::make_shared<RecordingLog>(name, journal);
        TLog::AddHandler(log);
        return log;
    }
    Journal journal;
};

TEST_F(TLogTest, FansOutEveryOperationInRegistrationOrder)
{
    add(u"A"_s);
    add(u"B"_s);
    TLog::Info(u"info"_s);
    TLog::Info(u"%s=%d"_s, {u"x"_s, 5});
    TLog::Warning(u"aviso %s"_s, {u"w"_s});
    TLog::Debug(u"depuração"_s);
    TLog::Custom(u"custom %d"_s, {1});
    TLog::SQL(u"SELECT 1"_s);
    TLog::Exception(std::make_exception_ptr(std::runtime_error("boom")), u"título"_s);
    // A and B alternate because one call reaches both handlers before the next call starts. The
    // arguments have been filled in by then: "%s=%d" with x and 5 arrives as x=5.
    const QStringList expected = {u"A.Info:info"_s,          u"B.Info:info"_s,          u"A.Info:x=5"_s,
                                  u"B.Info:x=5"_s,           u"A.Warning:aviso w"_s,    u"B.Warning:aviso w"_s,
                                  u"A.Debug:depuração"_s,    u"B.Debug:depuração"_s,    u"A.Custom:custom 1"_s,
                                  u"B.Custom:custom 1"_s,    u"A.SQL:SELECT 1"_s,       u"B.SQL:SELECT 1"_s,
                                  u"A.Exception:boom|título"_s, u"B.Exception:boom|título"_s};
    EXPECT_EQ(journal.take(), expected);
}

TEST_F(TLogTest, StartAndEndOfRun)
{
    add(u"A"_s);
    QCoreApplication::setApplicationVersion(u"1.2.3.4"_s);
    TLog::Finished(0); // before the start the name is still empty
    // The leading space is the separator that normally follows the program name.
    EXPECT_EQ(journal.take(), QStringList{u"A.Info: finalizado. ExitCode: 0"_s});

    TLog::Started();
    // Taken from the running binary, so the test holds whatever the executable is called.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    EXPECT_EQ(TLog::ProgramName(), program);
    TLog::Info(u"no meio"_s);
    TLog::Finished(3);
    // Started yields two lines, the handler's own Started and a Custom line with the version.
    // Finished(3) arrives as Info only, without a call to the handler's Finished.
    const QStringList expected = {u"A.Started"_s, u"A.Custom:"_s + program + u" versão '1.2.3.4' iniciado."_s,
                                  u"A.Info:no meio"_s, u"A.Info:"_s + program + u" finalizado. ExitCode: 3"_s};
    EXPECT_EQ(journal.take(), expected);
}

TEST_F(TLogTest, SecondHandlerWithSameNameIsRefused)
{
    add(u"A"_s);
    try {
        add(u"A"_s);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Log Handler A já registrado."_s);
    }
    add(u"a"_s); // names are compared exactly
    // The refused second A is not counted, which leaves A and a.
    EXPECT_EQ(TLog::HandlerCount(), 2);
    TLog::Info(u"x"_s);
    EXPECT_EQ(journal.take(), (QStringList{u"A.Info:x"_s, u"a.Info:x"_s}));
}

TEST_F(TLogTest, HandlerAddedDuringACallSeesOnlyLaterCalls)
{
    auto a = add(u"A"_s);
    bool added = false;
    a->onCall = [this, &added](const QString&) {
        // exchange returns the old flag, so B is added on the first call only. A second attempt
        // would be refused as a duplicate name.
        if (!std::exchange(added, true))
            add(u"B"_s);
    };
    TLog::Info(u"primeira"_s);
    TLog::Info(u"segunda"_s);
    EXPECT_EQ(journal.take(), (QStringList{u"A.Info:primeira"_s, u"A.Info:segunda"_s, u"B.Info:segunda"_s}));
}

TEST_F(TLogTest, FailingHandlerStopsTheCall)
{
    auto a = add(u"A"_s);
    add(u"B"_s);
    a->onCall = [](const QString&) { throw std::runtime_error("handler quebrado"); };
    EXPECT_THROW(TLog::Warning(u"x"_s), std::runtime_error);
    // A's line was written before its hook threw. B is next in order and gets nothing.
    EXPECT_EQ(journal.take(), QStringList{u"A.Warning:x"_s});
}

TEST_F(TLogTest, ExceptionWithMessageAloneNeedsAHandledException)
{
    add(u"A"_s);
    // With no exception being handled there is nothing to report, and the message is dropped as
    // well.
    TLog::Exception(u"fora de catch"_s);
    EXPECT_TRUE(journal.take().isEmpty());
    try {
        throw Exception(u"erro de validação"_s);
    } catch (...) {
        // Inside a catch block this overload finds the exception being handled and puts its text
        // before the message.
        TLog::Exception(u"dentro"_s);
    }
    EXPECT_EQ(journal.take(), QStringList{u"A.Exception:erro de validação|dentro"_s});
}

TEST_F(TLogTest, HandlersNeverSeeSecrets)
{
    add(u"A"_s);
    TLog::Debug(u"[RestClient] Request Method: %s\r\nContent: %s"_s,
                {u"POST"_s, uR"({"login":"ana","password":"p@ss"})"_s});
    TLog::Info(u"Senha: %s"_s, {u"abc123"_s});
    TLog::SQL(u"SELECT * FROM X WHERE TOKEN = 'tk'"_s);
    TLog::Exception(std::make_exception_ptr(std::runtime_error("x")), u"Authorization: Bearer abcdefghijk"_s);
    // Joining the lines lets one search per value cover all four operations.
    const QString all = journal.take().join(u'\n');
    for (const char* secret : {"p@ss", "abc123", "'tk'", "abcdefghijk"})
        EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret << "\n" << all.toStdString();
    // Masking has to be selective: the login next to the password stays readable.
    EXPECT_TRUE(all.contains(uR"("login":"ana")"_s));
}

TEST_F(TLogTest, ConcurrentCallsWhileAHandlerIsAdded)
{
    add(u"A"_s);
    constexpr int Threads = 4;
    constexpr int PerThread = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < PerThread; ++i)
                TLog::Debug(u"%d"_s, {i});
        });
    }
    // The threads may already be logging here, so B can miss any number of messages.
    add(u"B"_s);
    for (auto& th : threads)
        th.join();
    const QStringList lines = journal.take();
    // A was registered before the threads started and must hold 4 * 300 = 1200 lines. B's share
    // depends on timing, so only its upper limit can be checked.
    EXPECT_EQ(lines.filter(u"A.Debug"_s).size(), Threads * PerThread);
    EXPECT_LE(lines.filter(u"B.Debug"_s).size(), Threads * PerThread);
}

} // namespace
