// Elapsed-time measurement and time limits.
//
// TTimer is a stopwatch on a monotonic counter, with pause, resume, stop, laps, an event
// count and a one-line report. TTimeOut2 is a TTimer with a deadline, checked by polling;
// TTimeOut raises a flag from a worker thread once its wait has passed, so that polling it
// costs one read. The wall-clock functions give the present time as seconds since 1970
// and as an asctime-style text, and gTimerSelfTest measures what these operations cost.
//
// Timers read their counter through ITimerClock: the monotonic std::chrono::steady_clock
// unless another clock is registered (tests register a clock they move by hand).
#pragma once

#include "strings/CStringU.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>

// A monotonic counter and its rate.
class ITimerClock
{
public:
    virtual ~ITimerClock() = default;
    // Counts per second.
    virtual std::int64_t GetFrequency() = 0;
    // The present count; never decreases.
    virtual std::int64_t GetCounter() = 0;
};

// Registers the clock every timer reads from then on (null: the steady clock). The caller
// keeps it alive while it is registered.
void gSetTimerClock(ITimerClock* clock);
ITimerClock& gGetTimerClock();

// Rounds half away from zero: x + 0.5 when x > 0, else x - 0.5, truncated. Values beyond
// the 64-bit range give the nearest end of it; a NaN gives 0.
std::int64_t gRoundToInt64(double x);

// A stopwatch. Raw seconds are the counter's time since the start; the running time is
// the raw time less every pause. A new timer is running.
class TTimer
{
public:
    TTimer();

    // Begins a new measurement (paused at its start point when paused is true); a stopped
    // timer stays as it is.
    void Start(bool paused = false);
    // Start with the present paused state.
    void Restart();
    bool IsPaused() const { return m_pauseStart >= 0; }
    // Seconds since the start, pauses included.
    double GetRawSeconds() const;
    // Ended pauses plus the present one.
    double GetPausedSeconds() const;
    // The running time; also stored as the last reading. Reads the clock even when stopped.
    double GetSeconds();
    // Running time since the last reading, which it updates; 0 when stopped.
    double GetLapSeconds();
    // Freezes the timer for good; returns the time since the last reading (0 when it was
    // already stopped).
    double Stop();
    bool IsStopped() const { return m_stopped; }
    // Neither does anything on a stopped timer, nor when already paused / not paused.
    void Pause();
    void Resume();
    // Adds the other timer's time into this one: its running time grows by the other's.
    void Add(const TTimer& other);
    std::uint64_t IncrementCount() { return ++m_count; }
    std::uint64_t GetCount() const { return m_count; }
    // "label: seconds count", with a tab before the seconds and the count in mode 2; the
    // seconds are the last reading when stopped.
    CStringU Report(const CStringU& label, int mode);

protected:
    // The last reading when stopped, else GetSeconds: what readers of a timer that may be
    // stopped take.
    double GetPresentSeconds();

private:
    bool m_stopped = false;     // set by Stop and never cleared
    std::int64_t m_frequency;   // counter counts per second
    std::int64_t m_startCount;  // counter at the start
    double m_lastSeconds = 0;   // running time of the latest GetSeconds, lap or Stop
    double m_pausedSeconds = 0; // total length of the ended pauses
    double m_pauseStart = -1.0; // raw seconds at which the present pause began; -1 running
    std::uint64_t m_count = 0;  // events counted by the owner
};

// A timer with a deadline in its own running time: pausing the timer pauses the
// deadline's clock. Every TTimer operation applies.
class TTimeOut2 : public TTimer
{
public:
    explicit TTimeOut2(double seconds);
    // 0xFFFFFFFF milliseconds never expires.
    explicit TTimeOut2(std::uint32_t milliseconds);

    // The present reading has reached the deadline.
    bool IsOverTheLimit();
    // Moves the deadline to the present reading, so that the next check is true.
    void SetOverTheLimit();
    std::uint64_t GetCounter() const { return m_counter; }
    std::uint64_t IncrementCounter() { return ++m_counter; }
    // Counts down, but not below 0.
    std::uint64_t DecrementCounter();

private:
    std::uint64_t m_counter = 0; // a counter of the owner's
    double m_deadline;           // running-time seconds
};

// A flag raised by a worker thread once waitMs milliseconds have passed; waitMs -1 starts
// a worker that returns at once and never raises it. Destruction ends the worker's wait
// at once and joins it (the worker raises the flag as it ends). Construct and destroy on
// the same thread.
class TTimeOut
{
public:
    explicit TTimeOut(std::int32_t waitMs = 100);
    ~TTimeOut();
    TTimeOut(const TTimeOut&) = delete;
    TTimeOut& operator=(const TTimeOut&) = delete;

    // One read of the flag.
    bool IsOverTheLimit() const { return m_overTheLimit.load(std::memory_order_relaxed); }
    void SetOverTheLimit() { m_overTheLimit.store(true, std::memory_order_relaxed); }
    // The worker thread; its native handle, or a null handle when the thread object holds
    // no thread.
    std::jthread& GetThread() { return m_thread; }
    std::jthread::native_handle_type GetThreadHandle();

private:
    void TimeOutThread(std::stop_token release);

    std::int32_t m_waitMs;                   // worker's wait in milliseconds; -1 no wait
    std::atomic<bool> m_overTheLimit{false}; // the flag
    std::mutex m_mutex;                      // guards the worker's wait
    std::condition_variable_any m_released;  // the worker waits on it; the owner's stop request wakes it
    std::jthread m_thread;                   // the worker; declared last so it ends first
};

// ---- wall clock ----
// The present time in seconds since 1970-01-01 UTC, with millisecond resolution.
double gGetTimeInMs();
// The present local time in the form of asctime, without its final newline
// ("Wed Jan  3 14:05:09 2024").
CStringA gGetTimeText();

// The present time and its millisecond part, as the C runtime's time-with-milliseconds
// call reports them.
struct TTimeB
{
    std::int64_t time = 0;     // seconds since 1970-01-01 UTC
    std::uint16_t millitm = 0; // milliseconds of that second
    std::int16_t timezone = 0; // minutes west of UTC of local standard time
    std::int16_t dstflag = 0;  // 1 while daylight-saving time is in effect
};
// Seconds since 1970-01-01 UTC.
std::int64_t gTime64();
// The local time of the seconds; 0 on success, else an error number (out untouched).
int gLocalTime64(std::tm& out, std::int64_t time);
void gFtime64(TTimeB& out);

// ---- the self-test ----
// Receives one result: a title and a text.
using TTimerResultSink = std::function<void(const CStringU& title, const CStringU& text)>;

// Measures the cost of 13 operations (plain and volatile increments, a memory fence, an
// atomic exchange, timer readings and constructions, the wall clocks, the time-out
// checks), each by doubling its repeat count until a pass takes 2 seconds, and hands each
// result to the sink titled "Benchmarking": the operation's label and its nanoseconds.
void gTimerSelfTest(const TTimerResultSink& sink);
