// A run in the window application (the Run command) and in the queue, after runs in the same
// process whose netlists set every kind of state the netlist reader keeps: subcircuits from
// an include found through a SEARCH folder, .PARAM and .GLOBAL names, models and aliases,
// options (SCALE, PARHIER, SEARCH), a library section, a .CONNECT statement and an illegal
// node name, CDL comment statements, Verilog modules, and a netlist that stopped with an
// error in an include inside a subcircuit inside a .DATA block. The later run relies on
// none of it, and whatever is left of it would change what the run writes: its log, its
// matching results and both flat netlists are those of the same run as the first run of a
// fresh process.
#include "app/AppTestSupport.h"
#include "app/QueueRun.h"
#include "app/QueueStore.h"
#include "app/RunHosting.h"
#include "app/SetupRunCommand.h"
#include "context/RunState.h"
#include "setup/VdbDatabase.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The files of the runs, under one folder per way of running them. The library is written
// again before the later run, with its sections in the other order and its size unchanged.
const struct
{
    const char* path;
    const char* text;
} kRunFiles[] = {
    {"libs/cells.inc", "* Cells found through the SEARCH folder of the first layout.\n"
                       ".subckt inv a y\n"
                       "mp y a vdd vdd pch w=wp l=ln\n"
                       "mn y a gnd gnd nch w=wn l=ln\n"
                       ".ends\n"},
    {"libs/common.inc", "* A cell named as the later layout's own, in the first layout's SEARCH folder.\n"
                        ".subckt pad a\n"
                        "r1 a vdd 5\n"
                        ".ends\n"},
    {"libs/models.lib", ".lib bb\n.param rv=2\n.endl\n.lib aa\n.param rv=1\n.endl\n"},
    {"first/l.sp", "* First layout: sets every kind of state the reader keeps.\n"
                   ".option scale=1u parhier=local search='../libs'\n"
                   ".global vdd\n"
                   ".param wn=2 wp=4 ln=1\n"
                   ".malias nch nlow\n"
                   ".model rpoly r rsh=10\n"
                   ".include 'cells.inc'\n"
                   ".lib '../libs/models.lib' aa\n"
                   ".connect a1 a2\n"
                   "x1 a1 y1 inv\n"
                   "x2 y1 y2 inv\n"
                   "r1 a2 ? rv\n"
                   "r2 y2 gnd 1k foo=1\n"
                   "v1 y2 c1 0\n"
                   "r3 c1 0 rpoly l=5 w=1\n"
                   ".end\n"},
    {"first/s.cdl", "* First schematic: CDL statements, then an error in an include in a subcircuit.\n"
                    "*.PININFO a:I y:O\n"
                    "*.GLOBAL vss\n"
                    ".PARAM k=3\n"
                    ".SUBCKT top a y\n"
                    "MN1 y a vss vss nch w=1 l=1\n"
                    ".DATA\n"
                    "R9 y a 1\n"
                    ".INCLUDE 'inc/broken.inc'\n"
                    ".ENDS\n"},
    {"first/inc/broken.inc", "R8 a y 2\n5 a y\n"},
    {"verilog/top.v", "// A Verilog layout: its modules become subcircuits.\n"
                      "module buf2(a, y);\n"
                      "  input a;\n"
                      "  output y;\n"
                      "  wire m;\n"
                      "  not g1(m, a);\n"
                      "  not g2(y, m);\n"
                      "endmodule\n"},
    {"verilog/s.sp", "* Schematic of the Verilog layout.\n"
                     ".option parhier=local\n"
                     ".subckt buf2 a y\n"
                     "x1 m a VERILOG_NOT\n"
                     "x2 y m VERILOG_NOT\n"
                     ".ends\n"},
    {"later/mine/common.inc", "* The later layout's own cell.\n"
                              ".subckt pad a\n"
                              "r1 a 0 7\n"
                              ".ends\n"},
};

// Both netlists of the later run: any subcircuit, .GLOBAL name, model, alias, scale, SEARCH
// folder, library place or number left by an earlier run shows in what the run writes.
const char* const kLaterNetlist = "* Later run: relies on nothing the runs before it defined.\n"
                                  ".option search='mine'\n"
                                  ".include 'common.inc'\n"
                                  ".lib '../libs/models.lib' aa\n"
                                  ".subckt buf a y\n"
                                  "x1 a m inv\n"
                                  "x2 m y inv\n"
                                  "r1 a vdd 1k\n"
                                  "m1 y a vss vss nlow w=2 l=1\n"
                                  ".ends\n"
                                  "xb in out buf\n"
                                  "xp out pad\n"
                                  "r2 in ? rv\n"
                                  "r3 out gnd 2k foo=1\n"
                                  "v1 out c 0\n"
                                  ".connect c d\n"
                                  "r4 d 0 rpoly l=5 w=1\n"
                                  ".end\n";

// The library as the later run finds it: the same size, its sections the other way round.
const char* const kLaterLibrary = ".lib aa\n.param rv=1\n.endl\n.lib bb\n.param rv=2\n.endl\n";

// The outputs every run writes into its folder.
const char* const kOutputs[] = {"run.out", "run.lst", "flat_l.sp", "flat_s.sp"};

// One run: its folder, netlists, formats and cell.
struct TRunSpec
{
    const char* folder;
    const char* layout;
    int layoutFormat;
    const char* schematic;
    int schematicFormat;
    const char* cell;
};

const TRunSpec kEarlierRuns[] = {
    {"first", "l.sp", kFormatHspice, "s.cdl", kFormatCdl, ""},
    {"verilog", "top.v", kFormatVerilog, "s.sp", kFormatHspice, "buf2"},
};
const TRunSpec kLaterRun = {"later", "l.sp", kFormatHspice, "s.sp", kFormatHspice, ""};

void gWriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void gWriteRunFiles(const fs::path& root)
{
    for (const auto& file : kRunFiles)
        gWriteText(root / file.path, file.text);
    gWriteText(root / "later/l.sp", kLaterNetlist);
    gWriteText(root / "later/s.sp", kLaterNetlist);
}

// The setup of a run: every output written, element values and MOSFET sizes compared (so
// the flat netlists show them), outputs overwritten without asking.
void gFillSetup(TSetup& setup, const fs::path& root, const TRunSpec& spec)
{
    const fs::path folder = root / spec.folder;
    setup.path = CStringU((folder / "setup.vdb").string());
    TSetupFiles& files = *setup.files;
    files.setupFolder = CStringU(folder.string()).ToWide();
    files.layoutNetlist = CStringU(spec.layout);
    files.schematicNetlist = CStringU(spec.schematic);
    files.layoutFormat = spec.layoutFormat;
    files.schematicFormat = spec.schematicFormat;
    files.layoutCell = files.schematicCell = CStringU(spec.cell);
    files.overwrite = 1;
    files.outputEnable = files.nodeElementListEnable = files.flatLayoutEnable = files.flatSchematicEnable = 1;
    files.outputFile = CStringU(kOutputs[0]);
    files.nodeElementList = CStringU(kOutputs[1]);
    files.flatLayoutNetlist = CStringU(kOutputs[2]);
    files.flatSchematicNetlist = CStringU(kOutputs[3]);
    setup.deviceParams->elementValues = setup.deviceParams->mosLengthWidth = 1;
}

// The Run command's window steps: nothing to close or save; the run starts as the
// application starts it.
class TRunHost : public TRunCommandHost
{
public:
    bool CheckPagesBeforeRun(TSetup&) override { return true; }
    void CloseOutputFiles(const std::vector<CStringU>&) override {}
    bool SaveModifiedTexts(const std::vector<CStringU>&) override { return true; }
    void ShowVerificationWindow() override {}
    void ShowStartingRun(TSetup&) override {}
    void ShowRefusedRun(TSetup&, const TUiText& reason) override
    {
        ADD_FAILURE() << reason.Render().GetUtf8();
    }
    void StartVerification(TSetup& setup) override
    {
        TRunOutcome outcome;
        EXPECT_TRUE(gStartVerification(&setup, m_windows, outcome));
    }
    void RefreshOutputEditors(const std::vector<CStringU>&) override {}
    void ShowMessage(const CStringU& text) override { ADD_FAILURE() << text.GetUtf8(); }

private:
    TNoWindows m_windows;
};

// The queue's runner as the application's: the application's run start.
class TQueueRunner : public TQueueSetupRunner
{
public:
    bool RunSetup(TSetup& setup, TRunOutcome& outcome) override
    {
        return gStartVerification(&setup, m_windows, outcome);
    }

private:
    TNoWindows m_windows;
};

class TQuietQueueView : public TQueueStatusView
{
public:
    void SetQueue(const TQueueItem&) override {}
    void ShowMessage(const CStringU& text) override { ADD_FAILURE() << text.GetUtf8(); }
    void ShowRunning() override {}
    void Update(const TQueueItem&) override {}
    void ShowCompleted() override {}
};

// The window's Run command for each setup, one after the other, in the interactive run mode.
void gRunInWindow(const fs::path& root, const std::vector<TRunSpec>& runs)
{
    const int savedMode = gRunMode;
    gRunMode = kRunModeInteractive;
    for (const TRunSpec& spec : runs)
    {
        TSetup setup;
        gFillSetup(setup, root, spec);
        TRunHost host;
        EXPECT_EQ(gRunSetupCommand(setup, CStringU(), host), kRunCommandRan) << spec.folder;
    }
    gRunMode = savedMode;
}

// A queue of these setups alone, saved as setup files, run through the setup database.
void gRunInQueue(const fs::path& root, const std::vector<TRunSpec>& runs)
{
    TQueueList stored;
    ASSERT_TRUE(gReplaceQueue(gReadQueue(), {}, stored));
    ASSERT_TRUE(stored.empty());
    for (const TRunSpec& spec : runs)
    {
        TSetup setup;
        gFillSetup(setup, root, spec);
        ASSERT_TRUE(gVdbTransfer(setup.path, &setup, true, kVdbProgramVersion));
        ASSERT_TRUE(gAppendToQueue(setup.path.ToWide()));
    }
    TVdbQueueLoader loader;
    TQueueRunner runner;
    TQuietQueueView view;
    TQueueItem head;
    const int savedMode = gRunMode;
    EXPECT_EQ(gRunQueue(head, TQueueRunParts{&loader, &runner, &view, nullptr}), kQueueRunCompleted);
    gRunMode = savedMode;
}

// The earlier runs, then the library rewritten, then the later run, each way of running;
// the later run's outputs against those of the same run in a fresh process.
TEST(RunAfterRun, LeavesNothingOfAnEarlierRunsNetlistsToTheNext)
{
    const struct
    {
        const char* name;
        void (*run)(const fs::path&, const std::vector<TRunSpec>&);
    } ways[] = {{"window", gRunInWindow}, {"queue", gRunInQueue}};
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.name);
        TSettingsScope settings;
        TTempFolder temp;
        const fs::path root = temp.Path();
        gWriteRunFiles(root);
        TRecordingUiScope ui;

        way.run(root, {std::begin(kEarlierRuns), std::end(kEarlierRuns)});
        // The first run stopped where it was meant to, with the include still open.
        EXPECT_NE(gReadFile(root / "first/run.out").find("inc/broken.inc(1)  Syntax Error"),
                  std::string::npos)
            << gReadFile(root / "first/run.out");
        EXPECT_NE(gReadFile(root / "verilog/run.out").find("Circuits are"), std::string::npos);

        gWriteText(root / "libs/models.lib", kLaterLibrary);
        way.run(root, {kLaterRun});
        std::vector<std::string> written;
        for (const char* output : kOutputs)
            written.push_back(gComparableOutput(root / kLaterRun.folder / output));
        EXPECT_NE(written[0].find("Circuits are equal."), std::string::npos) << written[0];

        TSetup later;
        gFillSetup(later, root, kLaterRun);
        TArgumentVector argv;
        ASSERT_TRUE(later.BuildCommandArgs(argv));
        const TProgramRun fresh = gRunProgram(gShellWords(argv), root / kLaterRun.folder);
        ASSERT_EQ(fresh.status, 0) << fresh.output;
        for (std::size_t i = 0; i < std::size(kOutputs); ++i)
            EXPECT_EQ(written[i], gComparableOutput(root / kLaterRun.folder / kOutputs[i])) << kOutputs[i];
    }
}

} // namespace
