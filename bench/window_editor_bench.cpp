// window_editor_bench: what opening and scrolling a large text costs the window. It starts
// the window application on the display it finds (run it under xvfb-run), opens the file in
// its editor as File Open does, then pages through the text down and up again. It prints
// the wall and processor time of the open, the peak memory of the process before and after,
// and, for the open and for the scrolling, the longest time the event loop went without a
// turn (a GLib timer asks for a turn every 5 ms; a gap far above that is a window that does
// not repaint or answer).
//
//   xvfb-run -a bench/window_editor_bench FILE [--pages N]
#include "WindowBench.h"
#include "app/wx/MainFrame.h"
#include "app/wx/TextDocument.h"
#include "app/wx/ZmcApp.h"
#include "ui/Prompts.h"

#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/stc/stc.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/resource.h>

namespace fs = std::filesystem;

namespace
{

using TClock = std::chrono::steady_clock;

std::string gFile;
int gPages = 2000;

long gPeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The longest time between two turns of the event loop, watched by a timer. (Notify is
// called by the toolkit's timer source itself, also in the event loops that a progress
// dialog runs for user-interface events alone.)
class TTurnWatch : public wxTimer
{
public:
    TTurnWatch() { Start(5); }
    void Reset()
    {
        m_last = TClock::now();
        m_longest = 0;
    }
    // The longest gap since Reset, the time since the last turn included, in ms.
    double Longest() const
    {
        return std::max(m_longest, std::chrono::duration<double, std::milli>(TClock::now() - m_last).count());
    }

    void Notify() override
    {
        const TClock::time_point now = TClock::now();
        m_longest = std::max(m_longest, std::chrono::duration<double, std::milli>(now - m_last).count());
        m_last = now;
    }

private:
    TClock::time_point m_last = TClock::now();
    double m_longest = 0;
};

class TBenchApp : public TWindowBenchApp
{
private:
    void Measure() override
    {
        HideSplash();
        CMainFrame* frame = MainFrame();
        frame->SetSize(0, 0, 1100, 900);
        frame->Show();
        gPump(50);
        TTurnWatch watch;
        const long peakBefore = gPeakMegabytes();
        const double cpu = gCpuSeconds();
        const TClock::time_point start = TClock::now();
        watch.Reset();
        const bool isOpened = OpenFileByType(CStringU(fs::absolute(gFile).string().c_str()));
        const double openGap = watch.Longest();
        const double openSeconds = std::chrono::duration<double>(TClock::now() - start).count();
        const double openCpu = gCpuSeconds() - cpu;
        gPump(20);
        const double shownSeconds = std::chrono::duration<double>(TClock::now() - start).count();
        if (!isOpened)
        {
            std::fprintf(stderr, "the file did not open\n");
            gBenchStatus = 1;
            frame->Destroy();
            return;
        }
        wxStyledTextCtrl* text = nullptr;
        for (wxDocument* doc : wxDocManager::GetDocumentManager()->GetDocumentsVector())
            if (auto* textDoc = dynamic_cast<TTextDocument*>(doc))
                text = textDoc->TextCtrl();
        std::printf("open: %.2f s wall (%.2f s until painted), %.2f s processor; longest gap between turns "
                    "%.0f ms\n",
                    openSeconds, shownSeconds, openCpu, openGap);
        std::printf("peak memory: %ld MB before, %ld MB after the open; %d lines\n", peakBefore,
                    gPeakMegabytes(), text ? text->GetLineCount() : 0);
        if (text)
            Scroll(text);
        wxDocManager::GetDocumentManager()->CloseDocuments(true);
        gPump(20);
        frame->Destroy();
        gPump(5);
    }

    static void Scroll(wxStyledTextCtrl* text)
    {
        TTurnWatch watch;
        // Pages down, jumps to the end, pages up: each step painted before the next.
        watch.Reset();
        const TClock::time_point scroll = TClock::now();
        for (int i = 0; i < gPages; ++i)
        {
            text->PageDown();
            gPump(1);
        }
        text->DocumentEnd();
        gPump(1);
        for (int i = 0; i < gPages; ++i)
        {
            text->PageUp();
            gPump(1);
        }
        std::printf("scroll: %d pages each way and a jump to the end in %.2f s; longest gap between turns "
                    "%.0f ms\n",
                    gPages, std::chrono::duration<double>(TClock::now() - scroll).count(), watch.Longest());
        std::printf("peak memory at the end: %ld MB\n", gPeakMegabytes());
    }
};

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--pages" && i + 1 < argc)
            gPages = std::atoi(argv[++i]);
        else
            gFile = arg;
    }
    if (gFile.empty())
    {
        std::fprintf(stderr, "usage: %s FILE [--pages N]\n", argv[0]);
        return 2;
    }
    return gRunWindowBench(new TBenchApp, argv[0]);
}
