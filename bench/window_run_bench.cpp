// window_run_bench: what the verification window costs a run. It starts the window
// application on the display it finds (run it under xvfb-run), shows the verification window
// and runs one comparison over and over, in turns: as a run from the window (interactive
// mode: fields, bars and list lines shown, events pumped) and as a command-line run of the
// same argument vector (no window, the console output thrown away). It prints the wall time
// of every run, the median window/command-line ratio of the pairs and what the window shows.
//
// With --lines N it instead measures the message list alone: N lines of about 80 characters
// appended as the engine appends them (the pump between them), then the first and the last
// page painted, all selected and cleared.
//
//   xvfb-run -a bench/window_run_bench [--pairs N] LAYOUT SCHEMATIC CELL [ENGINE OPTION ...]
//   xvfb-run -a bench/window_run_bench --once LAYOUT SCHEMATIC CELL   (one window run: for
//                                          farm-bench against the same zmc64 command line)
//   xvfb-run -a bench/window_run_bench --lines 1000000
#include "WindowBench.h"
#include "app/CommandLineStart.h"
#include "app/wx/MainFrame.h"
#include "app/wx/ZmcApp.h"
#include "context/EngineUi.h"
#include "context/OutputRouter.h"
#include "context/RunState.h"
#include "results/wx/ListWindow.h"
#include "results/wx/VerificationWnd.h"
#include "ui/Prompts.h"

#include <wx/evtloop.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace fs = std::filesystem;

namespace
{

using TClock = std::chrono::steady_clock;

struct TOptions
{
    int pairs = 5;
    bool isOnce = false;
    long lines = 0;
    std::vector<std::string> arguments; // layout, schematic, cell, engine options
};

TOptions gOptions;

double gSeconds(TClock::time_point start)
{
    return std::chrono::duration<double>(TClock::now() - start).count();
}

double gMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

class TBenchApp : public TWindowBenchApp
{
private:
    CVerificationWnd* OpenWindow()
    {
        HideSplash();
        CMainFrame* frame = MainFrame();
        frame->SetSize(0, 0, 1100, 900);
        frame->Show();
        frame->Raise();
        frame->SetFocus();
        gPump(50);
        auto* window = dynamic_cast<CVerificationWnd*>(ShowVerificationWindow());
        gPump(50);
        return window;
    }

    void Measure() override
    {
        CVerificationWnd* window = OpenWindow();
        if (!window)
        {
            std::fprintf(stderr, "no verification window\n");
            gBenchStatus = 1;
            return;
        }
        if (gOptions.lines > 0)
            MeasureList(*window);
        else
            MeasureRuns(*window);
        window->Frame()->Close();
        gPump(20);
        if (CMainFrame* frame = MainFrame())
            frame->Destroy();
    }

    void MeasureRuns(CVerificationWnd& window)
    {
        const std::vector<std::string>& args = gOptions.arguments;
        TSetup setup;
        TSetupFiles& files = *setup.files;
        files.setupFolder = CStringU(fs::current_path().string().c_str()).ToWide();
        files.layoutNetlist = CStringU(fs::absolute(args[0]).string().c_str());
        files.schematicNetlist = CStringU(fs::absolute(args[1]).string().c_str());
        files.layoutCell = CStringU(args[2].c_str());
        files.schematicCell = CStringU(args[2].c_str());
        files.outputEnable = 1;
        files.outputFile = CStringU("window_run_bench.out");
        files.overwrite = 1;
        TArgumentVector argv;
        if (!setup.BuildCommandArgs(argv))
        {
            std::fprintf(stderr, "no argument vector\n");
            gBenchStatus = 1;
            return;
        }
        for (std::size_t i = 3; i < args.size(); ++i)
            argv.push_back(CStringU(args[i].c_str()).ToWide());
        std::printf("command line:");
        for (const CStringW& arg : argv)
            std::printf(" %s", CStringU(arg).GetUtf8());
        std::printf("\n");

        double cpu = 0.0; // processor seconds of the last run
        const auto windowRun = [&]
        {
            const double cpuStart = gCpuSeconds();
            const TClock::time_point start = TClock::now();
            StartVerification(&setup);
            const double seconds = gSeconds(start);
            cpu = gCpuSeconds() - cpuStart;
            return seconds;
        };
        std::FILE* devNull = std::fopen("/dev/null", "w");
        const auto commandLineRun = [&]
        {
            gRunMode = kRunModeCommandLine;
            std::FILE* console = gSetConsoleStream(devNull);
            TArgumentVector copy = argv;
            const double cpuStart = gCpuSeconds();
            const TClock::time_point start = TClock::now();
            gRunCommandLine(copy);
            const double seconds = gSeconds(start);
            cpu = gCpuSeconds() - cpuStart;
            gSetConsoleStream(console);
            gRunMode = kRunModeInteractive;
            return seconds;
        };
        if (gOptions.isOnce)
        {
            std::printf("window run: %.3f s\n", windowRun());
        }
        else
        {
            // One of each first, uncounted: files cached, memory touched.
            windowRun();
            commandLineRun();
            std::vector<double> ratios;
            std::vector<double> cpuRatios;
            std::vector<double> windowTimes;
            std::vector<double> commandLineTimes;
            for (int i = 0; i < gOptions.pairs; ++i)
            {
                // The two take turns at going first, so that neither always meets the heap
                // and the caches the other left.
                double w = 0.0;
                double wCpu = 0.0;
                double c = 0.0;
                double cCpu = 0.0;
                if (i % 2 == 0)
                {
                    w = windowRun();
                    wCpu = cpu;
                    c = commandLineRun();
                    cCpu = cpu;
                }
                else
                {
                    c = commandLineRun();
                    cCpu = cpu;
                    w = windowRun();
                    wCpu = cpu;
                }
                windowTimes.push_back(w);
                commandLineTimes.push_back(c);
                ratios.push_back(w / c);
                cpuRatios.push_back(wCpu / cCpu);
                std::printf("pair %d: window %.3f s (cpu %.3f), command line %.3f s (cpu %.3f), ratio %.3f\n",
                            i + 1, w, wCpu, c, cCpu, w / c);
                std::fflush(stdout);
            }
            std::printf("median: window %.3f s, command line %.3f s, ratio %.3f (min %.3f, max %.3f), "
                        "processor-time ratio %.3f\n",
                        gMedian(windowTimes), gMedian(commandLineTimes), gMedian(ratios),
                        *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()), gMedian(cpuRatios));
        }
        if (devNull)
            std::fclose(devNull);
        gPump(20);
        std::printf("window: Result \"%s\", %zu lines, overall bar %d\n",
                    window.GetShownText(kFieldResult).utf8_str().data(),
                    window.GetModel().GetList().GetCount(), window.GetShownOverallBar());
    }

    void MeasureList(CVerificationWnd& window)
    {
        const long count = gOptions.lines;
        std::string text = "Warning: device M123456(X1/X2/X3) of cell LOGIC25170 has no partner; line ";
        gRunMode = kRunModeInteractive;
        TClock::time_point start = TClock::now();
        for (long i = 0; i < count; ++i)
        {
            const CStringU line(CStringU((text + std::to_string(i)).c_str()));
            auto item = std::make_unique<CVerifListItemData>();
            item->colour = i % 7 == 0 ? kListColourBlue : kListColourDefault;
            window.AddListLine(line.ToWide(), std::move(item));
            if (i % 64 == 0)
                gEngineUi().PumpMessages();
        }
        const double appended = gSeconds(start);
        start = TClock::now();
        gPump(5);
        CListWindow* list = window.List();
        list->SyncLines();
        const double taken = gSeconds(start);
        const auto paintAt = [&](std::size_t line)
        {
            list->EnsureVisible(line, false);
            const TClock::time_point begin = TClock::now();
            list->Refresh();
            list->Update();
            gPump(2);
            return gSeconds(begin);
        };
        const double paintEnd = paintAt(static_cast<std::size_t>(count - 1));
        const double paintTop = paintAt(0);
        start = TClock::now();
        window.OnEditSelectAll();
        window.OnEditClear();
        const double cleared = gSeconds(start);
        std::printf("%ld lines: appended in %.3f s (%.2f us a line, pumps included), taken up in %.3f s, "
                    "a page painted at the end in %.4f s and at the top in %.4f s, all selected and cleared "
                    "in %.3f s; %zu lines left\n",
                    count, appended, appended * 1e6 / static_cast<double>(count), taken, paintEnd, paintTop,
                    cleared, window.GetModel().GetList().GetCount());
    }
};

bool gParse(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--pairs" && i + 1 < argc)
            gOptions.pairs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--once")
            gOptions.isOnce = true;
        else if (arg == "--lines" && i + 1 < argc)
            gOptions.lines = std::atol(argv[++i]);
        else
            gOptions.arguments.push_back(arg);
    }
    return gOptions.lines > 0 || gOptions.arguments.size() >= 3;
}

} // namespace

int main(int argc, char** argv)
{
    if (!gParse(argc, argv))
    {
        std::fprintf(stderr,
                     "usage: %s [--pairs N | --once] LAYOUT SCHEMATIC CELL [ENGINE OPTION ...]\n"
                     "       %s --lines COUNT\n",
                     argv[0], argv[0]);
        return 2;
    }
    return gRunWindowBench(new TBenchApp, argv[0]);
}
