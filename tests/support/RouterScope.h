// A scope for tests of the output router and the engine's output services: the run-state
// globals and router settings are saved on entry and restored on exit, the engine's output
// services are installed, and the console stream and the output (-o) file are temporary
// files the test reads back. Inside the scope the run is a command-line run with the default
// verbosity and limit, nothing pending and every counter at 0; a test changes what it needs.
//
//     TRouterScope scope;
//     gOutputMessage(kMaskRunLog, true, CStringU("line"));
//     EXPECT_EQ(scope.console.Text(), "line\n");
#pragma once

#include "context/ErrorReport.h"
#include "context/OutputRouter.h"
#include "context/RunState.h"

#include <array>
#include <cstdio>
#include <string>

// A temporary file that reads back everything written to it so far.
class TTempStream
{
public:
    TTempStream() : m_file(std::tmpfile()) {}
    ~TTempStream()
    {
        if (m_file)
            std::fclose(m_file);
    }
    TTempStream(const TTempStream&) = delete;
    TTempStream& operator=(const TTempStream&) = delete;

    std::FILE* File() const { return m_file; }
    std::string Text() const
    {
        std::fflush(m_file);
        std::rewind(m_file);
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            text.append(buffer, n);
        std::fseek(m_file, 0, SEEK_END);
        return text;
    }

private:
    std::FILE* m_file;
};

class TRouterScope
{
public:
    TRouterScope()
        : m_runFiles(gRunFiles), m_runMode(gRunMode), m_runInProgress(gRunInProgress),
          m_runCanceled(gRunCanceled), m_runStatus(gRunStatus), m_runNoteShown(gRunNoteShown),
          m_warningCount(gWarningCount), m_errorCount(gErrorCount), m_verbosity(gVerbosity),
          m_messageLimit(gMessageLimit), m_messageCount(gMessageCount), m_messageHighlight(gMessageHighlight),
          m_versionText(gVersionText), m_previousServices(gSetOutputServices(&gEngineOutput())),
          m_previousConsole(gSetConsoleStream(console.File()))
    {
        gResetOutputRouter();
        gRunFiles[kRunFileOutput].file = output.File();
        gRunMode = kRunModeCommandLine;
        gRunInProgress = false;
        gRunCanceled = false;
        gRunNoteShown = false;
        gWarningCount = 0;
        gErrorCount = 0;
        gVerbosity = kDefaultVerbosity;
        gMessageLimit = kDefaultMessageLimit;
        gMessageCount = 0;
        gMessageHighlight = 0;
    }
    ~TRouterScope()
    {
        gResetOutputRouter();
        gSetConsoleStream(m_previousConsole);
        gSetOutputServices(m_previousServices);
        gRunFiles = m_runFiles;
        gRunMode = m_runMode;
        gRunInProgress = m_runInProgress;
        gRunCanceled = m_runCanceled;
        gRunStatus = m_runStatus;
        gRunNoteShown = m_runNoteShown;
        gWarningCount = m_warningCount;
        gErrorCount = m_errorCount;
        gVerbosity = m_verbosity;
        gMessageLimit = m_messageLimit;
        gMessageCount = m_messageCount;
        gMessageHighlight = m_messageHighlight;
        gVersionText = m_versionText;
    }
    TRouterScope(const TRouterScope&) = delete;
    TRouterScope& operator=(const TRouterScope&) = delete;

    TTempStream console; // screen lines of a run without a window
    TTempStream output;  // the output (-o) file

private:
    std::array<RunFileRec, kRunFileCount> m_runFiles;
    int m_runMode;
    bool m_runInProgress;
    bool m_runCanceled;
    int m_runStatus;
    bool m_runNoteShown;
    int m_warningCount;
    int m_errorCount;
    int m_verbosity;
    int m_messageLimit;
    int m_messageCount;
    int m_messageHighlight;
    CStringW m_versionText;
    TOutputServices* m_previousServices;
    std::FILE* m_previousConsole;
};
