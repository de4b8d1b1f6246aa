// The stopwatch, the two time-outs, the wall-clock functions and the timing self-test.
// A timer reading costs one counter reading through the registered clock; a TTimeOut
// check costs one atomic load. Only TTimeOut starts a thread.
#include "util/Timer.h"

#include "strings/Format.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <limits>

namespace
{

class TSteadyClock : public ITimerClock
{
public:
    std::int64_t GetFrequency() override
    {
        using Period = std::chrono::steady_clock::period;
        return Period::den / Period::num;
    }
    std::int64_t GetCounter() override { return std::chrono::steady_clock::now().time_since_epoch().count(); }
};

TSteadyClock gSteadyClock;
std::atomic<ITimerClock*> gRegisteredClock{nullptr};

// a - b on counter values; wraps instead of overflowing when Add moved a start far away.
std::int64_t gCountDifference(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

// The minutes west of UTC of local standard time, and whether daylight-saving time is in
// effect, at the given time.
void gZoneOf(std::time_t time, std::int16_t& minutesWest, std::int16_t& isDst)
{
    std::tm local{};
    if (!localtime_r(&time, &local))
        return;
    isDst = local.tm_isdst > 0 ? 1 : 0;
    // NOTE: tm_gmtoff includes the daylight-saving hour; the standard-time offset does not.
    minutesWest = static_cast<std::int16_t>(-local.tm_gmtoff / 60 + (isDst ? 60 : 0));
}

} // namespace

void gSetTimerClock(ITimerClock* clock)
{
    gRegisteredClock.store(clock);
}

ITimerClock& gGetTimerClock()
{
    ITimerClock* clock = gRegisteredClock.load(std::memory_order_relaxed);
    return clock ? *clock : gSteadyClock;
}

std::int64_t gRoundToInt64(double x)
{
    const double rounded = x > 0 ? x + 0.5 : x - 0.5;
    // NOTE: converting a double outside the 64-bit range is undefined; such values (which
    // only a broken clock or a corrupt timer can produce) saturate instead.
    if (std::isnan(rounded))
        return 0;
    if (rounded >= 0x1p63)
        return std::numeric_limits<std::int64_t>::max();
    if (rounded <= -0x1p63)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);
}

// ---- TTimer ----

TTimer::TTimer() : m_frequency(gGetTimerClock().GetFrequency()), m_startCount(gGetTimerClock().GetCounter())
{
}

void TTimer::Start(bool paused)
{
    if (m_stopped)
        return;
    ITimerClock& clock = gGetTimerClock();
    m_frequency = clock.GetFrequency();
    m_startCount = clock.GetCounter();
    m_lastSeconds = 0;
    m_pausedSeconds = 0;
    m_count = 0;
    m_pauseStart = paused ? 0.0 : -1.0;
}

void TTimer::Restart()
{
    Start(IsPaused());
}

double TTimer::GetRawSeconds() const
{
    return static_cast<double>(gCountDifference(gGetTimerClock().GetCounter(), m_startCount)) /
           static_cast<double>(m_frequency);
}

double TTimer::GetPausedSeconds() const
{
    return IsPaused() ? m_pausedSeconds + (GetRawSeconds() - m_pauseStart) : m_pausedSeconds;
}

double TTimer::GetSeconds()
{
    // NOTE: one clock reading serves both the raw time and the present pause, so a paused
    // timer's reading does not creep by the time between two readings.
    const double raw = GetRawSeconds();
    m_lastSeconds = raw - m_pausedSeconds - (IsPaused() ? raw - m_pauseStart : 0.0);
    return m_lastSeconds;
}

double TTimer::GetLapSeconds()
{
    if (m_stopped)
        return 0;
    const double before = m_lastSeconds;
    return GetSeconds() - before;
}

double TTimer::Stop()
{
    if (m_stopped)
        return 0;
    const double before = m_lastSeconds;
    const double lap = GetSeconds() - before;
    m_stopped = true;
    return lap;
}

void TTimer::Pause()
{
    if (m_stopped || IsPaused())
        return;
    m_pauseStart = GetRawSeconds();
}

void TTimer::Resume()
{
    if (m_stopped || !IsPaused())
        return;
    m_pausedSeconds += GetRawSeconds() - m_pauseStart;
    m_pauseStart = -1.0;
}

void TTimer::Add(const TTimer& other)
{
    const double added = other.m_stopped ? other.m_lastSeconds : other.GetRawSeconds();
    m_startCount = gCountDifference(m_startCount, gRoundToInt64(static_cast<double>(m_frequency) * added));
    // NOTE: a stopped timer's reading is already its running time, its pauses taken out;
    // adding those pauses here as well would take them out a second time (and a pause
    // still open at the stop would keep growing). Only a running timer brings its pauses.
    if (!other.m_stopped)
        m_pausedSeconds += other.GetPausedSeconds();
    m_lastSeconds += other.m_lastSeconds;
}

double TTimer::GetPresentSeconds()
{
    return m_stopped ? m_lastSeconds : GetSeconds();
}

CStringU TTimer::Report(const CStringU& label, int mode)
{
    const char* indent = mode == 2 ? "\t" : "";
    const double seconds = GetPresentSeconds();
    return gFormat("%s: %s%g %s%Iu", label, indent, seconds, indent, m_count);
}

// ---- TTimeOut2 ----

TTimeOut2::TTimeOut2(double seconds) : m_deadline(GetSeconds() + seconds) {}

TTimeOut2::TTimeOut2(std::uint32_t milliseconds)
    : m_deadline(GetSeconds() + (milliseconds == 0xFFFFFFFFu ? 1e100 : milliseconds * 0.001))
{
}

bool TTimeOut2::IsOverTheLimit()
{
    return GetPresentSeconds() >= m_deadline;
}

void TTimeOut2::SetOverTheLimit()
{
    m_deadline = GetPresentSeconds();
}

std::uint64_t TTimeOut2::DecrementCounter()
{
    if (m_counter > 0)
        --m_counter;
    return m_counter;
}

// ---- TTimeOut ----

TTimeOut::TTimeOut(std::int32_t waitMs)
    : m_waitMs(waitMs), m_thread([this](std::stop_token release) { TimeOutThread(release); })
{
}

TTimeOut::~TTimeOut()
{
    // The stop request ends the worker's wait at once; the join waits only for it to end.
    m_thread.request_stop();
    if (m_thread.joinable())
        m_thread.join();
}

void TTimeOut::TimeOutThread(std::stop_token release)
{
    if (m_waitMs == -1)
        return;
    // NOTE: the wait is read as unsigned milliseconds, as a 32-bit Windows timeout is: a
    // negative value other than -1 is a very long wait, not none.
    const std::chrono::milliseconds wait(static_cast<std::uint32_t>(m_waitMs));
    std::unique_lock lock(m_mutex);
    m_released.wait_for(lock, release, wait, [] { return false; });
    // Raised whatever ended the wait: the time-out or the owner's release.
    m_overTheLimit.store(true, std::memory_order_relaxed);
}

std::jthread::native_handle_type TTimeOut::GetThreadHandle()
{
    return m_thread.joinable() ? m_thread.native_handle() : std::jthread::native_handle_type{};
}

// ---- wall clock ----

void gFtime64(TTimeB& out)
{
    using namespace std::chrono;
    const std::int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    TTimeB now;
    now.time = ms / 1000;
    now.millitm = static_cast<std::uint16_t>(ms % 1000);
    gZoneOf(static_cast<std::time_t>(now.time), now.timezone, now.dstflag);
    out = now;
}

double gGetTimeInMs()
{
    TTimeB now;
    gFtime64(now);
    return static_cast<double>(now.time) + now.millitm * 0.001;
}

std::int64_t gTime64()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

int gLocalTime64(std::tm& out, std::int64_t time)
{
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    if (time < 0 || !localtime_r(&t, &local))
        return EINVAL;
    out = local;
    return 0;
}

CStringA gGetTimeText()
{
    static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    gLocalTime64(local, gTime64());
    // NOTE: written with fixed English names and our own formatter, as asctime writes it,
    // so that the process locale cannot change the text.
    return gFormatRaw("%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[(local.tm_wday % 7 + 7) % 7],
                      kMonths[(local.tm_mon % 12 + 12) % 12], local.tm_mday, local.tm_hour, local.tm_min,
                      local.tm_sec, 1900 + local.tm_year);
}

// ---- the self-test ----

namespace
{

int gStaticCount = 0;
volatile int gVolatileStaticCount = 0;
volatile double gDiscarded = 0; // keeps measured readings from being optimised away

// Nanoseconds per call of op: the repeat count doubles until a pass takes 2 seconds;
// the result is cut to two decimals.
template <class Op> double gMeasureNanoseconds(TTimer& timer, Op op)
{
    std::uint64_t n = 2;
    for (;;)
    {
        timer.Restart();
        for (std::uint64_t i = 0; i < n; ++i)
            op();
        if (timer.GetSeconds() < 2.0 && 2 * n < 1000000000)
            n *= 2;
        else
            break;
    }
    return std::floor(timer.GetSeconds() * 1e9 / static_cast<double>(n) * 100) / 100;
}

} // namespace

void gTimerSelfTest(const TTimerResultSink& sink)
{
    TTimer timer;
    auto show = [&](const char* label, double nanoseconds)
    {
        if (sink)
            sink(CStringU("Benchmarking"), gFormat("%s\n\n%g ns", label, nanoseconds));
    };

    show("++nStatic", gMeasureNanoseconds(timer, [] { ++gStaticCount; }));
    show("++nVoliatileStatic",
         gMeasureNanoseconds(timer, [] { gVolatileStaticCount = gVolatileStaticCount + 1; }));
    show("static int volatile nVoliatileStatic; ++nVoliatileStatic",
         gMeasureNanoseconds(timer,
                             []
                             {
                                 static int volatile nVoliatileStatic = 0;
                                 nVoliatileStatic = nVoliatileStatic + 1;
                             }));
    show("MemoryBarrier()",
         gMeasureNanoseconds(timer, [] { std::atomic_thread_fence(std::memory_order_seq_cst); }));
    std::atomic<long> nLong{0};
    show("InterlockedExchange (&nLong, 0)", gMeasureNanoseconds(timer, [&] { nLong.exchange(0); }));
    TTimer measured;
    show("Timer.GetSeconds()", gMeasureNanoseconds(timer, [&] { gDiscarded = measured.GetSeconds(); }));
    show("TTimer()", gMeasureNanoseconds(timer,
                                         []
                                         {
                                             TTimer constructed;
                                             gDiscarded = static_cast<double>(constructed.GetCount());
                                         }));
    show("gGetTimeInMs()", gMeasureNanoseconds(timer, [] { gDiscarded = gGetTimeInMs(); }));
    show("time (NULL)",
         gMeasureNanoseconds(timer, [] { gDiscarded = static_cast<double>(std::time(nullptr)); }));
    show("TTimeOut2 (0.1)", gMeasureNanoseconds(timer,
                                                []
                                                {
                                                    TTimeOut2 constructed(0.1);
                                                    gDiscarded =
                                                        static_cast<double>(constructed.GetCounter());
                                                }));
    TTimeOut2 timeOut2(0.1);
    show("TimeOut2.IsOverTheLimit()",
         gMeasureNanoseconds(timer, [&] { gDiscarded = timeOut2.IsOverTheLimit(); }));
    show("TTimeOut()", gMeasureNanoseconds(timer, [] { TTimeOut constructed; }));
    TTimeOut timeOut;
    show("TimeOut.IsOverTheLimit()",
         gMeasureNanoseconds(timer, [&] { gDiscarded = timeOut.IsOverTheLimit(); }));
}
