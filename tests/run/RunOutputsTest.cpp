// What a run makes of a cell without devices, of outputs it cannot write and of a netlist
// beyond the memory there is: each ends with a message that names what is wrong, and either
// the verdict or (on the command line) exit status 2, never a lost file, a hang, an ended
// application or an exhausted heap.
#include "context/Output.h"
#include "platform/AddressSanitizer.h"
#include "run/RunDriver.h"
#include "run/RunTestSupport.h"
#include "support/ProgramRun.h"
#include "support/RecordingUi.h"
#include "support/RouterScope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

const char* const kTwoResistors = "* two\nr1 a b 1\nr2 b c 2\n.end\n";

// Runs the shell script in the working folder, bounded as gRunProgramBounded bounds a run,
// and returns what it wrote (standard output and error) and its exit status.
TProgramRun gRunScript(const std::string& script)
{
    const std::string bounded = "ulimit -t " + std::to_string(kMostProcessorSeconds) + "; timeout -s KILL " +
                                std::to_string(kMostWaitingSeconds) + " sh -c '" + script + "' 2>&1";
    TProgramRun run;
    std::FILE* shell = popen(bounded.c_str(), "r");
    if (shell == nullptr)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;)
        run.output.append(buffer, n);
    const int raw = pclose(shell);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// The end of a long text, where a run's last lines are.
std::string gTail(const std::string& text)
{
    return text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
}

// A cell named for the run that holds no devices is named with its netlist. Against a cell
// that holds devices, the run reports the totals and ends with "Circuits are not equal.";
// when neither cell holds any, there is nothing to compare and the run ends with an error
// that names both.
TEST(RunOutputs, EmptyCellIsNamedAndComparedAsEmpty)
{
    const std::string empty = ".subckt inv a y\n.ends\n";
    const std::string full = ".subckt inv a y\nr1 a y 1\nr2 a y 2\n.ends\n";
    struct TCase
    {
        const char* what;
        std::string layout;
        std::string schematic;
        int status;
        std::vector<std::string> lines; // lines of the output, in part
    };
    const TCase cases[] = {
        {"layout cell empty",
         empty,
         full,
         0,
         {"Warning: Cell inv in l.sp holds no devices.",
          "Total elements                       0                 2", "\nCircuits are not equal.\n"}},
        {"schematic cell empty",
         full,
         empty,
         0,
         {"Warning: Cell inv in s.sp holds no devices.",
          "Total elements                       2                 0", "\nCircuits are not equal.\n"}},
        {"both cells empty",
         empty,
         empty,
         2,
         {"Warning: Cell inv in l.sp holds no devices.", "Warning: Cell inv in s.sp holds no devices.",
          "Error: Cells inv in l.sp and inv in s.sp hold no devices: nothing to compare.\n"}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TTempWorkFolder folder;
        gWriteWholeFile("l.sp", c.layout);
        gWriteWholeFile("s.sp", c.schematic);
        const TProgramRun result = gRunProgram("l.sp s.sp -1 inv -2 inv");
        EXPECT_EQ(result.status, c.status) << result.output;
        EXPECT_FALSE(gContains(result.output, "No relevant top-level circuitry")) << result.output;
        for (const std::string& line : c.lines)
            EXPECT_TRUE(gContains(result.output, line)) << line << "\n" << result.output;
        EXPECT_EQ(gContains(result.output, "Circuits are"), c.status == 0) << result.output;
    }
}

// An output that is a pipe no program reads is refused at once, before the run writes
// anything: opened for reading and writing it took the run's text into its own buffer, where
// it was lost, and the run ended with status 0 (or held forever once the buffer was full).
TEST(RunOutputs, OutputIntoAPipeWithoutReaderIsRefused)
{
    for (const char* option : {"-o", "-l", "-t", "-h"})
    {
        SCOPED_TRACE(option);
        TTempWorkFolder folder;
        gWriteWholeFile("ok.sp", kTwoResistors);
        ASSERT_EQ(mkfifo("run.fifo", 0600), 0);
        const TProgramRun result = gRunProgramBounded(std::string("ok.sp ok.sp ") + option + " run.fifo",
                                                      kMostProcessorSeconds, kMostMegabytes);
        EXPECT_EQ(result.status, 2) << result.output;
        EXPECT_TRUE(
            gContains(result.output, "Error: Can't open file run.fifo: it is a pipe that no program reads\n"))
            << result.output;
        EXPECT_FALSE(gContains(result.output, "Circuits are")) << result.output;
    }
}

// A run whose output pipe loses its reader while the run writes into it goes on to its end
// and fails with the file named: its writes fail instead of filling a pipe that the run
// itself held open, which held the run forever once full. The reader takes one byte of a run
// log far larger than a pipe holds; it holds the pipe open from before the run starts.
TEST(RunOutputs, OutputPipeWhoseReaderGoesAwayFailsTheRun)
{
    std::string netlist = "* n\nr1 a b 1\n";
    for (int i = 0; i < 3000; ++i)
        netlist += "w" + std::to_string(i) + std::string(200, 'x') + " a b\n";
    TTempWorkFolder folder;
    gWriteWholeFile("n.sp", netlist);
    ASSERT_EQ(mkfifo("run.fifo", 0600), 0);
    const TProgramRun result = gRunScript("exec 3<>run.fifo; head -c 1 <&3 >/dev/null & exec 3<&-; " +
                                          std::string(ZMC_BINARY) + " n.sp n.sp -o run.fifo");
    EXPECT_EQ(result.status, 2) << gTail(result.output);
    EXPECT_TRUE(gContains(result.output, "Error: Can't close file run.fifo\n")) << gTail(result.output);
    EXPECT_TRUE(gContains(result.output, "\nCircuits are equal.\n")) << gTail(result.output);
}

// A window run whose output pipe loses its reader goes on to its end, and the file's status
// says it was not written whole: SIGPIPE, which the window application does not ignore,
// ended the whole application at the run's next line. The run is made in a process of its
// own, which the signal would end.
TEST(RunOutputs, WindowRunOutlivesAnOutputPipeWhoseReaderGoesAway)
{
    TTempWorkFolder folder;
    gWriteWholeFile("a.sp", "* a\n");
    gWriteWholeFile("b.sp", "* b\n");
    ASSERT_EQ(mkfifo("run.fifo", 0600), 0);
    EXPECT_EXIT(
        {
            TRouterScope router;
            TRecordingUiScope ui;
            gRunMode = kRunModeInteractive;
            const int reader = open("run.fifo", O_RDONLY | O_NONBLOCK);
            TRunStages stages;
            stages.loadNetlists = [reader](const TCommandLineSetup*)
            {
                close(reader);
                gOutputMessage(kMaskRunLog, true, CStringU("a line into the pipe"));
            };
            stages.reportFinalResult = [](bool)
            { gOutputMessage(kMaskRunLog, true, CStringU("Circuits are equal.")); };
            TArgumentVector argv = gTestArguments({"a.sp", "b.sp", "-o", "run.fifo"});
            const TRunOutcome outcome = gRunVerificationWith(argv, nullptr, stages);
            const bool isReported = outcome.isFileCloseFailed &&
                                    outcome.outputs[kRunFileOutput] == kOutputIncomplete &&
                                    ui.Field(kFieldOutputStatus) == "Incomplete";
            std::_Exit(reader >= 0 && isReported ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// An input or output that the system refuses to open is named with the system's reason.
TEST(RunOutputs, FileThatCannotBeOpenedIsNamedWithTheReason)
{
    struct TCase
    {
        const char* what;
        std::string arguments;
        std::string error;
    };
    const TCase cases[] = {
        {"missing netlist", "nope.sp ok.sp", "Error: Can't open file nope.sp: No such file or directory\n"},
        {"missing element definitions", "ok.sp ok.sp -e nope.elm",
         "Error: Can't open file nope.elm: No such file or directory\n"},
        {"output below a file", "ok.sp ok.sp -l ok.sp/run.lst",
         "Error: Can't open file ok.sp/run.lst: Not a directory\n"},
        {"output below a file, in place", "ok.sp ok.sp -o ok.sp/run.out",
         "Error: Can't open file ok.sp/run.out: Not a directory\n"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TTempWorkFolder folder;
        gWriteWholeFile("ok.sp", kTwoResistors);
        const TProgramRun result = gRunProgram(c.arguments);
        EXPECT_EQ(result.status, 2) << result.output;
        EXPECT_TRUE(gContains(result.output, c.error)) << result.output;
    }
}

// The count of the part's occurrences in the text.
std::size_t gCount(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A run that ends with an error writes it on standard error once, after the program's name,
// with -Q or without; standard output carries the run log as before, the error in it, or
// nothing with -Q. Where standard error writes into standard output's file ("2>&1", a
// terminal) the error stands there once. A run that ends well writes nothing there.
TEST(RunOutputs, ErrorThatEndsARunReachesStandardErrorOnce)
{
    struct TCase
    {
        const char* what;
        std::string netlists;
        std::string options; // -Q goes before them, so that it is taken before the run ends
        std::string error;   // as the run log writes it; empty: the run ends with its verdict
    };
    const TCase cases[] = {
        {"missing netlist", "nofile.sp ok.sp", "",
         "Error: Can't open file nofile.sp: No such file or directory"},
        {"bad option", "ok.sp ok.sp", "-d", "Error: Ignoring unrecognized command line argument : -d"},
        {"parse error", "bad.sp ok.sp", "", "Parse Error: bad.sp(2)  Missing collector node on device Q1"},
        {"one netlist", "ok.sp", "-x",
         "Error: zmc requires two SPICE input files\n         The only netlist given is ok.sp"},
        {"output that cannot be closed", "ok.sp ok.sp", "-o /dev/full", "Error: Can't close file /dev/full"},
        {"verdict", "ok.sp ok.sp", "", ""},
    };
    TTempWorkFolder folder;
    gWriteWholeFile("ok.sp", kTwoResistors);
    gWriteWholeFile("bad.sp", "* bad\nq1\n.end\n");
    for (const TCase& c : cases)
    {
        for (const char* quiet : {" ", " -Q "})
        {
            SCOPED_TRACE(std::string(c.what) + quiet);
            const std::string arguments = c.netlists + quiet + c.options;
            const TProgramRun apart =
                gRunProgramBoundedApart(arguments, kMostProcessorSeconds, kMostMegabytes);
            EXPECT_EQ(apart.status, c.error.empty() ? 0 : 2) << apart.output << apart.errors;
            EXPECT_EQ(apart.errors, c.error.empty() ? "" : "zmc64: " + c.error + "\n");
            const bool isQuiet = std::string(quiet) != " ";
            if (isQuiet)
            {
                EXPECT_EQ(apart.output, "");
            }
            if (!isQuiet && !c.error.empty())
            {
                EXPECT_EQ(gCount(apart.output, c.error + "\n"), 1u) << apart.output;
            }

            const TProgramRun together = gRunProgramBounded(arguments, kMostProcessorSeconds, kMostMegabytes);
            EXPECT_EQ(together.status, apart.status) << together.output;
            if (!c.error.empty())
            {
                EXPECT_EQ(gCount(together.output, c.error + "\n"), 1u) << together.output;
            }
        }
    }
}

// An earlier output on a read-only file system is named with "Read-only file system", the
// reason the system gives, for each kind of output, and stays as it was. The folder is made
// read-only in a mount namespace of the run's own, where the system allows one.
TEST(RunOutputs, OutputOnAReadOnlyFileSystemIsNamedWithTheReason)
{
    TTempWorkFolder folder;
    gWriteWholeFile("ok.sp", kTwoResistors);
    std::filesystem::create_directory("ro");
    const std::string readOnly = "unshare -rm sh -c \"mount --bind ro ro && mount -o remount,ro,bind ro && ";
    if (gRunScript(readOnly + "exit 7\"").status != 7)
        GTEST_SKIP() << "no mount namespace of its own to make a folder read-only in";
    for (const char* option : {"-o", "-l", "-t", "-h"})
    {
        SCOPED_TRACE(option);
        gWriteWholeFile("ro/old", "earlier\n");
        const TProgramRun result =
            gRunScript(readOnly + "exec " + ZMC_BINARY + " ok.sp ok.sp " + option + " ro/old\"");
        EXPECT_EQ(result.status, 2) << result.output;
        EXPECT_TRUE(gContains(result.output, "Error: Can't open file ro/old: Read-only file system\n"))
            << result.output;
        EXPECT_EQ(gReadWholeFile("ro/old"), "earlier\n");
    }
}

// A hierarchy of levels cells, each calling the one below ten times in a chain, the lowest
// one resistor: 10^levels resistors and about as many nodes, from a file of some hundred
// bytes.
std::string gTenfoldHierarchy(int levels)
{
    std::string text = ".subckt c0 a b\nr1 a b 1\n.ends\n";
    for (int level = 1; level <= levels; ++level)
    {
        text += ".subckt c" + std::to_string(level) + " a b\n";
        for (int i = 0; i < 10; ++i)
        {
            const std::string from = i == 0 ? "a" : "n" + std::to_string(i - 1);
            const std::string to = i == 9 ? "b" : "n" + std::to_string(i);
            text += "x" + std::to_string(i) + " " + from + " " + to + " c" + std::to_string(level - 1) + "\n";
        }
        text += ".ends\n";
    }
    return text + "x1 a b c" + std::to_string(levels) + "\n.end\n";
}

// A file of 1 KB whose flat netlist of 10^7 resistors needs more memory than an
// address space of 4 GB holds is refused before it is flattened, with the memory it needs and
// the memory there is, instead of running until an allocation fails (or, without the bound,
// until the system ends it without a word).
TEST(RunOutputs, SmallFileBeyondTheMemoryIsRefusedBeforeItIsFlattened)
{
#if defined(ZMC_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address space is not bounded under AddressSanitizer";
#endif
    TTempWorkFolder folder;
    const std::string hierarchy = gTenfoldHierarchy(7);
    ASSERT_LE(hierarchy.size(), 1024u);
    gWriteWholeFile("h.sp", hierarchy);
    gWriteWholeFile("ok.sp", kTwoResistors);
    constexpr int kFourGigabytes = 4000;
    const TProgramRun result = gRunProgramBounded("h.sp ok.sp", kMostProcessorSeconds, kFourGigabytes);
    EXPECT_EQ(result.status, 2) << result.output;
    const std::size_t at =
        result.output.find("Error: Flat netlist too large: about 10000000 elements need at least ");
    ASSERT_NE(at, std::string::npos) << result.output;
    double need = 0;
    double available = 0;
    char availableUnit[3] = {};
    ASSERT_EQ(
        std::sscanf(result.output.c_str() + at,
                    "Error: Flat netlist too large: about 10000000 elements need at least %lf GB of memory, "
                    "more than the %lf %2s available",
                    &need, &available, availableUnit),
        3)
        << result.output;
    // The need is more than the address space can hold, whatever else the machine has.
    EXPECT_GT(need, 3.9);
    EXPECT_FALSE(gContains(result.output, "Flattening netlist (second pass)")) << result.output;
}

} // namespace
