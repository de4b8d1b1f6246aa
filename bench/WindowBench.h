// What the window benchmarks share: the processor time of the process, pumping the toolkit's
// events, prompts that answer every box with its default (and print it), and the window
// application that runs a benchmark's measurement once its main loop runs.
#pragma once

#include "app/wx/ZmcApp.h"
#include "ui/Prompts.h"

#include <wx/evtloop.h>

#include <cstdio>

#include <sys/resource.h>

// The exit status of the benchmark program.
inline int gBenchStatus = 0;

// The processor time of the process so far (user and system), in seconds.
inline double gCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Lets the toolkit handle its events and idle work the given number of times.
inline void gPump(int rounds)
{
    for (int i = 0; i < rounds; ++i)
    {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL);
        wxTheApp->ProcessIdle();
    }
}

// No box may wait for a person: each is printed and answered with its default.
class TUnattendedPrompts : public TPromptService, public TFileChooser
{
public:
    int MessageBox(const CStringU& text, const CStringU&, unsigned style) override
    {
        std::fprintf(stderr, "box: %s\n", text.GetUtf8());
        return (style & kBoxButtonMask) == kBoxYesNo ? kAnswerYes : kAnswerOk;
    }
    int ChooseButton(const CStringU& text, const CStringU&, unsigned, const std::vector<CStringU>&) override
    {
        std::fprintf(stderr, "box: %s\n", text.GetUtf8());
        return 0;
    }
    bool ChooseOpenFile(const TFileDialogRequest&, CStringU&) override { return false; }
    bool ChooseSaveFile(TFileDialogRequest&, CStringU&) override { return false; }
};

inline TUnattendedPrompts gUnattended;

// The window application of a benchmark: Measure runs once the main loop runs, then the
// program ends with gBenchStatus.
class TWindowBenchApp : public CZMCApp
{
public:
    int OnRun() override
    {
        CallAfter(
            [this]
            {
                Measure();
                ExitMainLoop();
            });
        wxApp::OnRun();
        return gBenchStatus;
    }

protected:
    virtual void Measure() = 0;
    void InstallServices() override
    {
        gSetPrompts(&gUnattended);
        gSetFileChooser(&gUnattended);
    }
    void RemoveServices() override
    {
        gSetPrompts(nullptr);
        gSetFileChooser(nullptr);
    }
};

// Starts the toolkit on the display it finds and runs the application (which the toolkit
// owns from here on); returns the program's exit status.
inline int gRunWindowBench(TWindowBenchApp* app, char* program)
{
    app->SetExitOnFrameDelete(false);
    wxApp::SetInstance(app);
    char* programOnly[] = {program, nullptr};
    int programCount = 1;
    if (!wxEntryStart(programCount, programOnly))
        return 1;
    int result = 1;
    if (app->CallOnInit())
        result = app->OnRun();
    app->OnExit();
    wxEntryCleanup();
    return result;
}
