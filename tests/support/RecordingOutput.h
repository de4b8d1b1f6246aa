// A recording stand-in for the output services, for tests of code that reports.
//
// Every delivery is kept in order: output pieces with their mask and flush flag, warnings
// with their position, fatal errors with their position and ErrorKind. ReportError records
// and then throws std::runtime_error("fatal error") as the real reporter does. Install it
// for one test with TRecordingOutputScope:
//
//     TRecordingOutputScope output;
//     EXPECT_THROW(gMemAlloc(0), std::runtime_error);
//     ASSERT_EQ(output.deliveries.size(), 1u);
//     EXPECT_EQ(output.deliveries[0].what, TDelivery::kError);
#pragma once

#include "context/OutputServices.h"

#include <vector>

struct TDelivery
{
    enum TWhat
    {
        kOutput,  // OutputMessage
        kWarning, // WarningAt
        kError,   // ReportError
    };
    TWhat what = kOutput;
    int mask = 0;       // kOutput: the MessageMask
    bool flush = false; // kOutput: the flush flag
    CStringU file;      // kWarning, kError: the file name, empty for none
    int line = 0;       // kWarning, kError: the line
    int kind = 0;       // kError: the ErrorKind
    CStringU text;      // the text as delivered
};

class TRecordingOutput : public TOutputServices
{
public:
    void OutputMessage(int mask, bool flush, const CStringU& text) override;
    void WarningAt(const CStringU& file, int line, const CStringU& text) override;
    [[noreturn]] void ReportError(const CStringU& file, int line, int kind, const CStringU& text) override;

    // The texts of one sort of delivery, in order, as their bytes without marker.
    std::vector<std::string> Texts(TDelivery::TWhat what) const;

    std::vector<TDelivery> deliveries; // every delivery, in order
};

// A TRecordingOutput installed as the output services for the scope's lifetime.
class TRecordingOutputScope : public TRecordingOutput
{
public:
    TRecordingOutputScope() : m_guard(this) {}

private:
    TOutputServicesGuard m_guard;
};
