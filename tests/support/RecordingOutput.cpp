// The recording output services of tests/support/RecordingOutput.h.
#include "support/RecordingOutput.h"

#include <stdexcept>

// Each piece stays a delivery of its own, unjoined, so that a test can check where the flushes
// fell.
void TRecordingOutput::OutputMessage(int mask, bool flush, const CStringU& text)
{
    TDelivery delivery;
    delivery.what = TDelivery::kOutput;
    delivery.mask = mask;
    delivery.flush = flush;
    delivery.text = text;
    deliveries.push_back(delivery);
}

// Returns normally, unlike ReportError, so the code under test carries on after a warning.
void TRecordingOutput::WarningAt(const CStringU& file, int line, const CStringU& text)
{
    TDelivery delivery;
    delivery.what = TDelivery::kWarning;
    delivery.file = file;
    delivery.line = line;
    delivery.text = text;
    deliveries.push_back(delivery);
}

void TRecordingOutput::ReportError(const CStringU& file, int line, int kind, const CStringU& text)
{
    TDelivery delivery;
    delivery.what = TDelivery::kError;
    delivery.file = file;
    delivery.line = line;
    delivery.kind = kind;
    delivery.text = text;
    // Recorded before the throw, so a test that catches the exception still finds the error as the
    // last delivery.
    deliveries.push_back(delivery);
    throw std::runtime_error(kFatalErrorText);
}

// Filters by sort alone; the result is empty when nothing of that sort was delivered.
std::vector<std::string> TRecordingOutput::Texts(TDelivery::TWhat what) const
{
    std::vector<std::string> texts;
    for (const TDelivery& delivery : deliveries)
        if (delivery.what == what)
            texts.push_back(delivery.text.GetRaw());
    return texts;
}
