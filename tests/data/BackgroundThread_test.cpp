/*
 * Tests background jobs and the worker that runs them: when a job is due, how its interval grows,
 * what happens when it fails or finishes, and how the worker shuts down. Most tests call
 * ExecutarProcessos on the test's own thread and move a fake clock on by hand, so hours of
 * schedule pass without waiting. The last two start the real thread and use gates to hold a job in
 * the middle of its run. Jobs record their run times, and a log handler collects the errors the
 * worker reports.
 */
#include "data/BackgroundJob.h"
#include "data/BackgroundThread.h"
#include "data/Log.h"
#include "platform/Exception.h"
#include "support/QtPrinters.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Guards every wait of these tests, so a fault fails the test instead of hanging it.
constexpr auto kGuard = 10s;

// A one-way latch between threads: once open it stays open, so a Wait that comes after Open
// returns at once.
class TGate
{
public:
    void Open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_cv.notify_all();
    }
    // Returns false if the gate is still closed after kGuard. The predicate covers both spurious
    // wake-ups and an Open that came before the wait.
    bool Wait()
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, kGuard, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

class TFakeClock
{
public:
    QDateTime Now() const
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    void Advance(int seconds)
    {
        std::lock_guard lock(m_mutex);
        m_now = m_now.addSecs(seconds);
    }
    // The returned function points back to this clock, so the clock must outlive every job that
    // uses it.
    TBackgroundJob::TRelogio Relogio() const
    {
        return [this] { return Now(); };
    }

private:
    mutable std::mutex m_mutex;
    QDateTime m_now = QDateTime(QDate(2024, 3, 10), QTime(12, 0), Qt::UTC);
};

// Keeps the Exception entries of the logging facade.
class TExceptionLog : public ILog
{
public:
    QString Name() const override { return u"test"_s; }
    void Started() override {}
    void Finished() override {}
    void Info(const QString&) override {}
    void Warning(const QString&) override {}
    void Debug(const QString&) override {}
    void Custom(const QString&) override {}
    void SQL(const QString&) override {}
    // Rethrowing is the way to read an exception_ptr. The type is written ::Exception because
    // inside this class the plain name means this method.
    void Exception(const std::exception_ptr& e, const QString& msg) override
    {
        QString what;
        try {
            std::rethrow_exception(e);
        } catch (const ::Exception& ex) {
            what = ex.message();
        } catch (...) {
            what = u"?"_s;
        }
        // Only the append is locked; the text is built beforehand from local data.
        std::lock_guard lock(m_mutex);
        m_lines << msg + u" | "_s + what;
    }
    QStringList Lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

// Counts its runs and its destruction; may raise, finish itself or block in Executar.
class TCountingJob : public TBackgroundJob
{
public:
    explicit TCountingJob(std::atomic<int>* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~TCountingJob() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }
    void Executar() override
    {
        // The base call comes first because it stamps the run time read on the next line and
        // lengthens the interval. A run that then raises is therefore still recorded and still
        // pushes the next one back.
        TBackgroundJob::Executar();
        runs.push_back(UltimaExecucao());
        if (onRun)
            onRun();
        // Raising leaves the method here, so a job with both flags set would never reach the
        // finished status.
        if (raise)
            throw ::Exception(u"sem conexão"_s);
        if (finishAfterRun)
            SetStatus(jsFinished);
    }

    std::vector<QDateTime> runs;
    std::function<void()> onRun;
    bool raise = false;
    bool finishAfterRun = false;

private:
    std::atomic<int>* m_destroyed;
};

// A class of its own, because the expected log line contains the job's class name.
class TFailingJob : public TCountingJob
{
public:
    TFailingJob() { raise = true; }
};

class TBackgroundThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Handlers are shared by the whole process, so they are dropped before and after each
        // test; otherwise the log could hold entries from elsewhere.
        TLog::Release();
        TLog::AddHandler(log);
    }
    void TearDown() override { TLog::Release(); }

    std::shared_ptr<TCountingJob> job(std::atomic<int>* destroyed = nullptr)
    {
        auto result = std::make_shared<TCountingJob>(destroyed);
        result->SetRelogio(clock.Relogio());
        return result;
    }

    // The worker's passes, run here, one per simulated second.
    void runSeconds(TBackgroundThread& worker, int seconds)
    {
        // The pass comes before the clock step, so the first one falls at second 0 and n seconds
        // cover passes at 0 to n - 1.
        for (int i = 0; i < seconds; ++i) {
            worker.ExecutarProcessos();
            clock.Advance(1);
        }
    }

    // Seconds between neighbouring runs, one fewer than there are runs; no runs or a single run
    // give an empty list.
    static QList<qint64> gaps(const std::vector<QDateTime>& runs)
    {
        QList<qint64> result;
        for (size_t i = 1; i < runs.size(); ++i)
            result << runs[i - 1].secsTo(runs[i]);
        return result;
    }

    static constexpr TBackgroundTempos kNoPauses{0ms, 0ms};
    TFakeClock clock;
    std::shared_ptr<TExceptionLog> log = std::make_shared<TExceptionLog>();
};

TEST_F(TBackgroundThreadTest, IntervalGrowsBy15SecondsPerRunUpTo600)
{
    auto j = job();
    EXPECT_EQ(j->SegundosIntervalo(), 15);
    EXPECT_TRUE(j->UltimaExecucao().isNull());
    EXPECT_TRUE(j->DeveExecutar());

    TBackgroundThread worker(kNoPauses);
    worker.AdicionarProcesso(j);
    // The growing gaps, 30 to 600 in steps of 15, number 39 and add up to 12285 s. The 18000 s
    // simulated leave room for nine more gaps of 600, enough to see that the interval stops
    // growing.
    runSeconds(worker, 5 * 3600);

    // First run at once, then 30, 45, ... 600 s apart, and 600 s for good.
    QList<qint64> expected;
    for (int s = 30; s <= 600; s += 15)
        expected << s;
    const QList<qint64> got = gaps(j->runs);
    ASSERT_GT(got.size(), expected.size() + 2);
    EXPECT_EQ(j->runs.front(), QDateTime(QDate(2024, 3, 10), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(got.mid(0, expected.size()), expected);
    for (qint64 g : got.mid(expected.size()))
        EXPECT_EQ(g, 600);
    EXPECT_EQ(j->SegundosIntervalo(), 600);
}

TEST_F(TBackgroundThreadTest, DueExactlyWhenTheIntervalHasPassed)
{
    auto j = job();
    j->Executar();  // interval now 30 s
    struct
    {
        int after;
        bool due;
    } const rows[] = {{0, false}, {29, false}, {30, true}, {31, true}};
    int elapsed = 0;
    for (const auto& row : rows) {
        // The rows give seconds since the run, so the clock moves on by the difference: 0, 29, 1
        // and 1. The limit itself, 30, already counts as due.
        clock.Advance(row.after - elapsed);
        elapsed = row.after;
        EXPECT_EQ(j->DeveExecutar(), row.due) << row.after << " s after the run";
    }
    j->SetStatus(jsFinished);
    EXPECT_FALSE(j->DeveExecutar()) << "a finished job is never due";
}

TEST_F(TBackgroundThreadTest, AFailingJobIsLoggedAndKeptOnItsInterval)
{
    auto failing = std::make_shared<TFailingJob>();
    failing->SetRelogio(clock.Relogio());
    auto healthy = job();
    TBackgroundThread worker(kNoPauses);
    worker.AdicionarProcesso(healthy);
    worker.AdicionarProcesso(failing);  // runs first: the pass walks from the last job

    // The third run is due at 30 + 45 = 75 s, and only a 76th pass reaches that second.
    runSeconds(worker, 76);  // runs at 0, 30 and 75 s

    EXPECT_EQ(gaps(failing->runs), QList<qint64>({30, 45}));
    EXPECT_EQ(gaps(healthy->runs), QList<qint64>({30, 45})) << "the pass goes on after an error";
    EXPECT_EQ(worker.Count(), 2);
    const QStringList lines = log->Lines();
    // One entry per failing run, three in all, so the healthy job adds none.
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith(u"Erro executando "_s)) << line.toStdString();
        EXPECT_TRUE(line.contains(u"TFailingJob | sem conexão"_s)) << line.toStdString();
    }
}

TEST_F(TBackgroundThreadTest, APassRunsTheLastAddedJobFirst)
{
    QStringList order;
    TBackgroundThread worker(kNoPauses);
    for (const QString& name : {u"a"_s, u"b"_s, u"c"_s}) {
        auto j = job();
        j->onRun = [&order, name] { order << name; };
        worker.AdicionarProcesso(j);
    }
    worker.ExecutarProcessos();
    // The order is the reverse of adding, which other tests here rely on to put one job ahead of
    // another.
    EXPECT_EQ(order, QStringList({u"c"_s, u"b"_s, u"a"_s}));
}

TEST_F(TBackgroundThreadTest, FinishedJobsAreDroppedOrKeptByTheirMode)
{
    struct
    {
        const char* name;
        TInstanceHandling mode;
        bool freedAfterPass;
    } const rows[] = {
        {"destroy when finished", ihDestroyWhenFinished, true},
        {"do nothing", ihDoNothing, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::atomic<int> destroyed = 0;
        // Lets the test look at the job later without keeping it alive.
        std::weak_ptr<TCountingJob> weak;
        {
            TBackgroundThread worker(kNoPauses);
            {
                auto j = job(&destroyed);
                j->SetInstanceHandlingMode(row.mode);
                j->finishAfterRun = true;
                weak = j;
                // Moved in, so the worker is the sole owner and dropping the job destroys it at
                // once.
                worker.AdicionarProcesso(std::move(j));
            }
            runSeconds(worker, 100);
            EXPECT_EQ(destroyed, row.freedAfterPass ? 1 : 0);
            // In the mode that does nothing, a finished job stays in the list and is counted,
            // though it is no longer run.
            EXPECT_EQ(worker.Count(), row.freedAfterPass ? 0 : 1);
            if (auto alive = weak.lock()) {
                EXPECT_EQ(alive->runs.size(), 1u) << "a finished job never runs again";
            }
        }
        EXPECT_EQ(destroyed, 1) << "the worker's end releases what it still holds";
    }
}

TEST_F(TBackgroundThreadTest, AJobFinishedByItsOwnerIsReleasedButLivesWhileTheOwnerHoldsIt)
{
    std::atomic<int> destroyed = 0;
    TBackgroundThread worker(kNoPauses);
    auto owned = job(&destroyed);
    worker.AdicionarProcesso(owned);
    runSeconds(worker, 1);
    // The status is set from outside between passes; the next pass finds it and takes the job off
    // the list.
    owned->SetStatus(jsFinished);
    runSeconds(worker, 100);
    EXPECT_EQ(worker.Count(), 0);
    // The worker has let go, but the test's own reference still holds the object until the reset
    // below.
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(owned->runs.size(), 1u);
    owned.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(TBackgroundThreadTest, ShutdownWaitsForTheRunningJobAndRunsNoOther)
{
    std::atomic<int> destroyed = 0;
    TGate started, release;
    std::atomic<bool> returned = false;

    std::atomic<int> laterRuns = 0;
    auto later = job(&destroyed);  // added first, so due after the blocking one in the same pass
    later->onRun = [&] { ++laterRuns; };
    auto blocking = job(&destroyed);
    blocking->onRun = [&] {
        started.Open();
        release.Wait();
        returned = true;
    };
    auto worker = std::make_unique<TBackgroundThread>(kNoPauses);
    worker->AdicionarProcesso(later);
    worker->AdicionarProcesso(blocking);
    // Giving up the local references leaves the worker as the only holder, so the final count of 2
    // proves that it released both jobs.
    later.reset();
    blocking.reset();
    worker->Start();
    // Shutdown must not begin until the blocking job is truly inside its run, or there would be
    // nothing to wait for.
    ASSERT_TRUE(started.Wait());

    // Opens the gate only once shutdown has begun.
    std::thread releaser([&, w = worker.get()] {
        // The raw pointer stays valid during this loop: the worker cannot be gone before the
        // blocked job returns, and that job waits for the gate opened after the loop.
        while (!w->Terminated())
            std::this_thread::yield();
        release.Open();
    });
    // Destroying the worker has to signal termination first and then wait. The signal lets the
    // releaser open the gate, and the job's return lets this call finish.
    worker.reset();
    releaser.join();

    EXPECT_TRUE(returned);
    EXPECT_EQ(laterRuns, 0) << "the pass ends with the running job";
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(log->Lines().isEmpty());
}

TEST_F(TBackgroundThreadTest, AddingAJobWhileAPassRunsDoesNotWaitForIt)
{
    // Declared before the worker, so they are destroyed after it; the job callbacks refer to them.
    TGate inPass, release, addedRan;
    auto blocking = job();
    blocking->onRun = [&] {
        inPass.Open();
        release.Wait();
    };
    TBackgroundThread worker(TBackgroundTempos{1ms, 0ms});
    worker.AdicionarProcesso(blocking);
    worker.Start();
    ASSERT_TRUE(inPass.Wait());

    auto added = job();
    added->onRun = [&] { addedRan.Open(); };
    // Done on another thread, so that if adding did block, the test could notice after kGuard
    // instead of hanging with it.
    auto adding = std::async(std::launch::async, [&] { worker.AdicionarProcesso(added); });
    const bool addReturned = adding.wait_for(kGuard) == std::future_status::ready;
    // Opened before the assertion, because leaving the test with the gate shut would keep the
    // blocked job, and whatever waits for it, held until the guard ran out.
    release.Open();
    ASSERT_TRUE(addReturned) << "adding waited for the running pass";
    EXPECT_EQ(worker.Count(), 2);
    EXPECT_TRUE(addedRan.Wait()) << "the added job runs on a later pass";
    worker.WaitFor();
}

} // namespace
