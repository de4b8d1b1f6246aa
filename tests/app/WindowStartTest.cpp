// What a start that opens the window does with its arguments, the program started for the
// window without a display, and where the program finds the window application's library.
#include "app/CommandLineStart.h"
#include "app/WindowLibrary.h"

#include "run/RunTestSupport.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{

TEST(WindowStart, PlanOfTheFirstArgument)
{
    const struct
    {
        std::vector<std::string> arguments;
        TStartKind kind;
        const char* file;
        TDocKind fileKind;
        bool extraIgnored;
    } cases[] = {
        {{}, kStartWindow, "", kDocSetup, false},
        {{"-L"}, kStartWindow, "", kDocSetup, false},
        {{"/EMBEDDING"}, kStartWindow, "", kDocSetup, false},
        {{"top.VDB"}, kStartSetupFile, "top.VDB", kDocSetup, false},
        {{"top.vdo", "a.sp"}, kStartSetupFile, "top.vdo", kDocSetup, true},
        {{"net.sp"}, kStartWindow, "net.sp", kDocSpice, false},
        {{"net.SPC"}, kStartWindow, "net.SPC", kDocSpice, false},
        {{"net.sp", "other.sp"}, kStartCommandLine, "", kDocSetup, false},
        {{"-lx"}, kStartCommandLine, "", kDocSetup, false},
        // A name that is not UTF-8 keeps its bytes, and with them its extension.
        {{"caf\xE9.sp"}, kStartWindow, "caf\xE9.sp", kDocSpice, false},
        {{"n\xFF\xFE.vdb"}, kStartSetupFile, "n\xFF\xFE.vdb", kDocSetup, false},
        {{"caf\xE9.sp", "b.sp"}, kStartCommandLine, "", kDocSetup, false},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> words{"zmc64"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> pointers;
        for (std::string& word : words)
            pointers.push_back(word.data());
        const TArgumentVector argv = gProgramArguments(static_cast<int>(pointers.size()), pointers.data());
        const TWindowStartPlan plan = gPlanWindowStart(argv);
        const std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(plan.kind, c.kind) << label;
        EXPECT_EQ(plan.file.GetRaw(), c.file) << label;
        if (!plan.file.IsEmpty())
        {
            EXPECT_EQ(plan.fileKind, c.fileKind) << label;
        }
        EXPECT_EQ(plan.extraArgumentsIgnored, c.extraIgnored) << label;
    }
    EXPECT_EQ(
        gExtraArgumentsMessage(CStringU("top.vdo")).GetRaw(),
        "Error processing argument list:\n\ntop.vdo\n\nHas been identified as a VDB file.\nNo additional "
        "arguments are required.\n\nSubsequent arguments will be ignored.");
}

// Without a display a window start says what it needs and ends with status 2; it never
// waits for a window.
TEST(WindowStart, WithoutADisplayTheProgramSaysSo)
{
    TTempWorkFolder folder;
    for (const char* arguments : {"", "-L", "setup.vdb", "net.sp", "caf\xE9.sp"})
    {
        const TProgramRun result = gRunProgram(arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_NE(result.output.find("the window application needs a display"), std::string::npos)
            << result.output;
        EXPECT_NE(result.output.find("zmc64 <layout_netlist> <schematic_netlist> [options]"),
                  std::string::npos);
    }
}

// The file at to: a link to from where the file system allows it (the program finds its
// library from the path it was started by), else a copy.
void gPlaceFile(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::create_hard_link(from, to, error);
    if (error)
        fs::copy_file(from, to);
}

// The window application's library is found beside the program (the build folder) and in
// the installation's library folder; a library that is missing or cannot be loaded is said,
// with status 2. A command-line run needs no library: it runs without one within reach.
TEST(WindowStart, TheWindowLibraryIsFoundOrItsFaultSaid)
{
    TTempWorkFolder folder;
    const fs::path built = fs::path(ZMC_BINARY).parent_path() / kWindowLibraryFileName;
    const struct
    {
        const char* library;  // where the program's copy finds a library, from its folder
        const char* copyFrom; // the file put there: "built" (the library), a system library, or text
        const char* said;
        const char* reason; // the loader's reason, after the message
    } cases[] = {
        {"", "", "its library is missing (neither ", ""},
        {"libzmc64-window.so", "built", "the window application needs a display", ""},
        {"../lib/zmc64/libzmc64-window.so", "built", "the window application needs a display", ""},
        {"libzmc64-window.so",
         "* a netlist under the name of the window library, longer than an ELF header\n",
         "its library could not be loaded: ", "invalid ELF header"},
        {"libzmc64-window.so", "/lib/x86_64-linux-gnu/libm.so.6",
         "its library could not be loaded: ", "undefined symbol: zmc64_run_window_application"},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.library) + " from " + c.copyFrom);
        const fs::path bin = folder.Path() / ("case" + std::to_string(index++)) / "bin";
        fs::create_directories(bin);
        gPlaceFile(ZMC_BINARY, bin / "zmc64");
        if (*c.library != '\0')
        {
            const fs::path library = bin / c.library;
            fs::create_directories(library.parent_path());
            if (std::string(c.copyFrom) == "built")
                gPlaceFile(built, library);
            else if (c.copyFrom[0] == '/')
                gPlaceFile(c.copyFrom, library);
            else
                gWriteWholeFile(library.string(), c.copyFrom);
        }
        const TProgramRun run = gRunProgramFile(bin / "zmc64", "");
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(gContains(run.output, c.said)) << run.output;
        EXPECT_TRUE(gContains(run.output, c.reason)) << run.output;
        if (*c.library == '\0')
        {
            EXPECT_TRUE(gContains(run.output, (bin / kWindowLibraryFileName).string())) << run.output;
            EXPECT_TRUE(gContains(run.output, (bin / "../lib/zmc64" / kWindowLibraryFileName).string()))
                << run.output;
        }
    }

    const std::string examples = std::string(ZMC_TEST_DATA_DIR) + "/../../examples/";
    const TProgramRun run =
        gRunProgramFile(folder.Path() / "case0/bin/zmc64", examples + "inverter_layout.sp " + examples +
                                                               "inverter_schematic.sp -1 buf -2 buf -n f");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(gContains(run.output, "\nCircuits are equal.\n")) << run.output;
}

// A command-line run, the help and the version load none of the window toolkit's libraries,
// nor the window library: the loader names every file it loads.
TEST(WindowStart, ACommandLineRunLoadsNoWindowLibrary)
{
    TTempWorkFolder folder;
    const std::string examples = std::string(ZMC_TEST_DATA_DIR) + "/../../examples/";
    for (const std::string& arguments :
         {examples + "inverter_layout.sp " + examples + "inverter_schematic.sp -1 buf -2 buf -n f",
          std::string("-?"), std::string("--help"), std::string("--version")})
    {
        const TProgramRun run = gRunProgramFile(ZMC_BINARY, arguments, "LD_DEBUG=files");
        ASSERT_TRUE(gContains(run.output, "file=libc.so")) << run.output;
        for (const char* library :
             {"libwx", "libgtk", "libgdk", "libglib", "libfontconfig", kWindowLibraryFileName})
            EXPECT_FALSE(gContains(run.output, std::string("file=") + library))
                << arguments << ": " << library;
    }
}

} // namespace
