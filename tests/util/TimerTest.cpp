// Timers and time-outs on a hand-moved clock: pauses, laps, stopping, reports, adding
// timers, deadlines; the worker-thread time-out; the wall clock; and the self-test
// through a recording sink.
#include "util/Timer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

// A clock of 1000 counts per second that moves only when told to, or by a fixed step at
// every reading.
class TManualClock : public ITimerClock
{
public:
    // At 1000 counts per second one count is one millisecond, which lets AdvanceMs add its
    // argument to the counter unconverted.
    std::int64_t GetFrequency() override { return 1000; }
    std::int64_t GetCounter() override
    {
        // The step is added before the value is returned, so with a step of 3000 the first reading
        // already lies 3 s after the start. With the default step of 0, reading the clock never
        // moves it, and the tests can compare exact times.
        counter += stepPerReading;
        return counter;
    }
    void AdvanceMs(std::int64_t ms) { counter += ms; }

    std::int64_t counter = 1000000;
    std::int64_t stepPerReading = 0;
};

// Registers the manual clock for one test and restores the steady clock afterwards.
class TimerTest : public ::testing::Test
{
protected:
    // Runs before the test body, so timers constructed there take their start from the manual
    // clock.
    void SetUp() override { gSetTimerClock(&clock); }
    // The registered pointer refers to a member of this fixture and must be withdrawn before the
    // fixture is destroyed.
    void TearDown() override { gSetTimerClock(nullptr); }

    TManualClock clock;
};

// ---- TTimer ----

TEST_F(TimerTest, PausesAreExcludedFromTheRunningTime)
{
    TTimer timer;
    clock.AdvanceMs(1000);
    timer.Pause();
    EXPECT_TRUE(timer.IsPaused());
    clock.AdvanceMs(500);
    // 1500 counts have passed since construction, 500 of them paused, which leaves 1.0 s. The
    // pause counts although it is still open.
    EXPECT_DOUBLE_EQ(timer.GetSeconds(), 1.0);
    EXPECT_DOUBLE_EQ(timer.GetPausedSeconds(), 0.5);
    timer.Pause(); // already paused: the pause keeps its start
    timer.Resume();
    EXPECT_FALSE(timer.IsPaused());
    clock.AdvanceMs(250);
    EXPECT_DOUBLE_EQ(timer.GetSeconds(), 1.25);
    // The raw time includes the pause: 1000 + 500 + 250 counts are 1.75 s, and taking off the 0.5
    // s pause gives the 1.25 s above.
    EXPECT_DOUBLE_EQ(timer.GetRawSeconds(), 1.75);
    EXPECT_DOUBLE_EQ(timer.GetPausedSeconds(), 0.5);
    timer.Resume(); // not paused: nothing
    EXPECT_DOUBLE_EQ(timer.GetPausedSeconds(), 0.5);
}

TEST_F(TimerTest, StartPausedDoesNotRunUntilResumed)
{
    TTimer timer;
    timer.IncrementCount();
    clock.AdvanceMs(3000);
    // Start discards the 3 s already run and the count of 1, then begins inside a pause.
    timer.Start(true);
    EXPECT_EQ(timer.GetCount(), 0u);
    EXPECT_TRUE(timer.IsPaused());
    clock.AdvanceMs(1000);
    EXPECT_DOUBLE_EQ(timer.GetSeconds(), 0.0);
    timer.Resume();
    clock.AdvanceMs(500);
    EXPECT_DOUBLE_EQ(timer.GetSeconds(), 0.5);

    // Restart keeps the paused state.
    timer.Pause();
    timer.Restart();
    EXPECT_TRUE(timer.IsPaused());
    clock.AdvanceMs(700);
    EXPECT_DOUBLE_EQ(timer.GetSeconds(), 0.0);
}

TEST_F(TimerTest, LapsMeasureFromTheLastReading)
{
    TTimer timer;
    clock.AdvanceMs(1000);
    EXPECT_DOUBLE_EQ(timer.GetLapSeconds(), 1.0);
    clock.AdvanceMs(250);
    timer.Pause();
    clock.AdvanceMs(5000);
    // Only the 250 ms before the pause belong to this lap; the 5 s spent paused are left out, as
    // they are from the running time.
    EXPECT_DOUBLE_EQ(timer.GetLapSeconds(), 0.25);
    timer.Resume();
    clock.AdvanceMs(100);
    // The total is 1000 + 250 + 100 ms. GetSeconds is itself a reading that ends the lap, which is
    // why the lap asked for next is 0.0 and not 0.1.
    EXPECT_DOUBLE_EQ(timer.GetSeconds(), 1.35);
    EXPECT_DOUBLE_EQ(timer.GetLapSeconds(), 0.0);
}

TEST_F(TimerTest, AStoppedTimerIsFrozen)
{
    TTimer timer;
    timer.IncrementCount();
    clock.AdvanceMs(1000);
    timer.GetLapSeconds();
    clock.AdvanceMs(500);
    // Stop returns the lap since the last reading, not the total: 1.5 s have run and the reading
    // at 1.0 s leaves 0.5.
    EXPECT_DOUBLE_EQ(timer.Stop(), 0.5);
    EXPECT_TRUE(timer.IsStopped());

    clock.AdvanceMs(2000);
    // On a stopped timer Start, Pause and Resume change nothing. If Start took effect, the count
    // of 1 and the 1.5 s in the final report would be lost.
    timer.Start();
    timer.Pause();
    EXPECT_FALSE(timer.IsPaused());
    timer.Resume();
    EXPECT_EQ(timer.GetCount(), 1u);
    EXPECT_DOUBLE_EQ(timer.GetLapSeconds(), 0.0);
    EXPECT_DOUBLE_EQ(timer.Stop(), 0.0);
    EXPECT_EQ(timer.Report(CStringU("t"), 0), CStringU("t: 1.5 1"));
}

TEST_F(TimerTest, ReportIndentsWithTabsInModeTwo)
{
    struct Case
    {
        int mode;
        const char* expected;
    };
    // Mode 2 puts a tab before each number, while modes 0 and 1 give the same plain text. The
    // numbers are the running seconds and the count.
    const Case cases[] = {{2, "run: \t2.5 \t3"}, {0, "run: 2.5 3"}, {1, "run: 2.5 3"}};
    for (const Case& c : cases)
    {
        TTimer timer;
        for (int i = 0; i < 3; ++i)
            timer.IncrementCount();
        clock.AdvanceMs(2500);
        EXPECT_EQ(timer.Report(CStringU("run"), c.mode), CStringU(c.expected)) << c.mode;
    }

    // A UTF-8 label loses its marker inside the report, which is UTF-8 again.
    TTimer timer;
    CStringU label;
    label.SetFromWide(u"Zeit \u00e4");
    EXPECT_EQ(timer.Report(label, 0).ToWide(), u"Zeit \u00e4: 0 0");
}

TEST_F(TimerTest, AddingARunningTimerAddsItsRunningTime)
{
    TTimer total;
    clock.AdvanceMs(1000);
    TTimer part;
    clock.AdvanceMs(400);
    part.Pause();
    clock.AdvanceMs(300);
    part.GetSeconds(); // 0.4 running, paused for 0.3
    total.Add(part);
    EXPECT_DOUBLE_EQ(total.GetRawSeconds(), 1.7 + 0.7); // raw grows by part's raw time
    EXPECT_DOUBLE_EQ(total.GetSeconds(), 1.7 + 0.4);    // running grows by part's running time
}

TEST_F(TimerTest, AddingAStoppedTimerDoesNotSubtractItsPausesTwice)
{
    TTimer part;
    clock.AdvanceMs(400);
    part.Pause();
    clock.AdvanceMs(300);
    part.Resume();
    clock.AdvanceMs(100);
    // No reading came before, so the lap that Stop returns is the whole running time, 400 + 100
    // ms.
    EXPECT_DOUBLE_EQ(part.Stop(), 0.5);

    TTimer total;
    clock.AdvanceMs(1000);
    total.Add(part);
    // The stopped part brings in its 0.5 s with the pause already taken off. Subtracting the 0.3 s
    // pause once more would give 1.2, and the total's own paused time has to stay 0.
    EXPECT_DOUBLE_EQ(total.GetSeconds(), 1.0 + 0.5);
    EXPECT_DOUBLE_EQ(total.GetPausedSeconds(), 0.0);
}

TEST(RoundToInt64, RoundsHalfAwayFromZeroAndSaturates)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double x;
        std::int64_t expected;
    };
    // Halves move away from zero on both sides. Values beyond the 64-bit range, infinity included,
    // are clamped to the nearest limit and NaN gives 0; a plain cast of these would be undefined
    // behaviour.
    const Case cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {0.49, 0},
        {-0.5, -1},
        {0.0, 0},
        {1e300, std::numeric_limits<std::int64_t>::max()},
        {-inf, std::numeric_limits<std::int64_t>::min()},
        {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gRoundToInt64(c.x), c.expected) << c.x;
}

// ---- TTimeOut2 ----

TEST_F(TimerTest, DeadlinesFollowTheTimersRunningTime)
{
    // A double is a limit in seconds, whereas the std::uint32_t further down selects milliseconds;
    // the argument's type decides the unit.
    TTimeOut2 timeOut(1.5);
    clock.AdvanceMs(1000);
    EXPECT_FALSE(timeOut.IsOverTheLimit());
    timeOut.Pause();
    clock.AdvanceMs(10000);
    EXPECT_FALSE(timeOut.IsOverTheLimit());
    timeOut.Resume();
    clock.AdvanceMs(499);
    EXPECT_FALSE(timeOut.IsOverTheLimit());
    clock.AdvanceMs(1);
    // The limit is inclusive: 1000 + 499 + 1 ms of running time are exactly 1.5 s, and the 10 s
    // pause does not count.
    EXPECT_TRUE(timeOut.IsOverTheLimit());

    TTimeOut2 byMs(std::uint32_t{250});
    clock.AdvanceMs(249);
    EXPECT_FALSE(byMs.IsOverTheLimit());
    byMs.Stop();
    clock.AdvanceMs(100);
    EXPECT_FALSE(byMs.IsOverTheLimit()); // a stopped timer keeps its reading
    byMs.SetOverTheLimit();
    EXPECT_TRUE(byMs.IsOverTheLimit());
}

TEST_F(TimerTest, DeadlineExtremes)
{
    // The largest 32-bit value means no limit at all. As an ordinary wait of about 4.29e9 ms it
    // would have expired after the 2^50 ms added below.
    TTimeOut2 never(0xFFFFFFFFu);
    TTimeOut2 now(0.0);
    // A limit of zero is reached without any movement of the clock, because equality already
    // counts as over.
    EXPECT_TRUE(now.IsOverTheLimit());
    clock.AdvanceMs(std::int64_t{1} << 50);
    EXPECT_FALSE(never.IsOverTheLimit());
    never.SetOverTheLimit();
    EXPECT_TRUE(never.IsOverTheLimit());
}

TEST_F(TimerTest, DeadlineCounterStopsAtZero)
{
    TTimeOut2 timeOut(1.0);
    // The counter is unsigned, so decrementing at 0 must hold it there instead of wrapping round
    // to the largest value.
    EXPECT_EQ(timeOut.DecrementCounter(), 0u);
    EXPECT_EQ(timeOut.GetCounter(), 0u);
    EXPECT_EQ(timeOut.IncrementCounter(), 1u);
    EXPECT_EQ(timeOut.IncrementCounter(), 2u);
    EXPECT_EQ(timeOut.DecrementCounter(), 1u);
    EXPECT_EQ(timeOut.GetCounter(), 1u);
}

// ---- TTimeOut ----

TEST(TimeOut, RaisesItsFlagWhenTheWaitHasPassed)
{
    TTimeOut timeOut(1);
    EXPECT_NE(timeOut.GetThreadHandle(), std::jthread::native_handle_type{});
    // Joining makes the check below independent of scheduling. It also leaves the thread without a
    // handle, hence the default value at the end.
    timeOut.GetThread().join(); // the worker ends once it has raised the flag
    EXPECT_TRUE(timeOut.IsOverTheLimit());
    EXPECT_EQ(timeOut.GetThreadHandle(), std::jthread::native_handle_type{});
}

TEST(TimeOut, WithoutAWaitTheFlagRisesOnlyWhenSet)
{
    TTimeOut timeOut(-1);
    // With -1 the worker ends by itself without raising the flag; otherwise this join would never
    // return.
    timeOut.GetThread().join();
    EXPECT_FALSE(timeOut.IsOverTheLimit());
    timeOut.SetOverTheLimit();
    EXPECT_TRUE(timeOut.IsOverTheLimit());
}

TEST(TimeOut, DestructionEndsTheWaitAtOnce)
{
    const auto before = std::chrono::steady_clock::now();
    {
        TTimeOut timeOut(600000);
        EXPECT_FALSE(timeOut.IsOverTheLimit());
    }
    // The measured span includes the destructor at the closing brace above, which has to wake the
    // worker and not sit out its wait.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(60));
}

// ---- wall clock ----

TEST(WallClock, GivesThePresentTime)
{
    const double now = gGetTimeInMs();
    // Both clocks are read one after the other, so the tolerance leaves room for a change of
    // second between them.
    EXPECT_NEAR(now, static_cast<double>(gTime64()), 2.0);

    // The form of asctime: "Www Mmm dd hh:mm:ss yyyy", the day padded with a blank.
    const CStringA text = gGetTimeText();
    const std::string pattern = "AAA AAA _9 99:99:99 9999";
    // The loop indexes the pattern by the text's length, so a mismatch has to end the test here.
    ASSERT_EQ(text.size(), pattern.size()) << text;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // The character is cast to unsigned char below because the ctype functions are undefined
        // for negative values.
        const char c = text[i];
        const bool fits = pattern[i] == 'A'   ? std::isalpha(static_cast<unsigned char>(c))
                          : pattern[i] == '9' ? std::isdigit(static_cast<unsigned char>(c))
                          : pattern[i] == '_' ? (c == ' ' || (c >= '1' && c <= '3'))
                                              : c == pattern[i];
        EXPECT_TRUE(fits) << text << " at " << i;
    }

    std::tm local{};
    EXPECT_EQ(gLocalTime64(local, 86400 * 365), 0);
    // 365 days after the epoch is midnight UTC on 1 January 1971, which is still 1970 in time
    // zones west of it.
    EXPECT_TRUE(local.tm_year == 70 || local.tm_year == 71);
    EXPECT_EQ(gLocalTime64(local, -1), EINVAL);
}

// ---- the self-test ----

TEST_F(TimerTest, SelfTestReportsEachMeasurementToTheSink)
{
    // Every reading moves the clock by 3 s, so each measurement ends after its first pass
    // of two calls.
    clock.stepPerReading = 3000;
    std::vector<std::pair<CStringU, CStringU>> results;
    gTimerSelfTest([&](const CStringU& title, const CStringU& text) { results.emplace_back(title, text); });

    // Titles are compared byte for byte and in this order, so their spelling must match what the
    // self-test emits.
    const char* const labels[] = {"++nStatic",
                                  "++nVoliatileStatic",
                                  "static int volatile nVoliatileStatic; ++nVoliatileStatic",
                                  "MemoryBarrier()",
                                  "InterlockedExchange (&nLong, 0)",
                                  "Timer.GetSeconds()",
                                  "TTimer()",
                                  "gGetTimeInMs()",
                                  "time (NULL)",
                                  "TTimeOut2 (0.1)",
                                  "TimeOut2.IsOverTheLimit()",
                                  "TTimeOut()",
                                  "TimeOut.IsOverTheLimit()"};
    ASSERT_EQ(results.size(), std::size(labels));
    for (std::size_t i = 0; i < results.size(); ++i)
    {
        EXPECT_EQ(results[i].first, CStringU("Benchmarking"));
        const std::string text = results[i].second.Stored();
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(text.rfind(std::string(labels[i]) + "\n\n", 0), 0u) << text;
        EXPECT_EQ(text.substr(text.size() - 3), " ns") << text;
    }
    // Restart at t, the pass ends at t + 3 s, the final reading at t + 6 s: 6 s / 2 calls.
    EXPECT_EQ(results[0].second, CStringU("++nStatic\n\n3e+09 ns"));
}

} // namespace
