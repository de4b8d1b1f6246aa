// Tests of netlist loading on small files: the names of the two sides, the cell-name scan,
// the choice of the top circuit and its errors, the "no devices" warning, the progress of
// the loading steps and the window's status fields.
#include "netlist/NetlistLoader.h"
#include "context/EngineUi.h"
#include "context/Output.h"
#include "model/FlatModel.h"
#include "model/ModelLifetime.h"
#include "netlist/FlattenTestSupport.h"
#include "netlist/SpiceReader.h"
#include "run/EngineReset.h"
#include "run/RunDriver.h"
#include "support/ModelBuilders.h"
#include "support/RecordingOutput.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace
{

// A fresh engine as a run starts it, netlists written into a temporary folder, and
// everything the load left behind released at the end.
class TLoadScope
{
public:
    TLoadScope() : m_files(gRunFiles), m_options(gEngineOptions), m_mode(gRunMode)
    {
        std::string pattern = (fs::temp_directory_path() / "zmc-load-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            dir = pattern;
        gDefaultRunStages();
        gResetEngineState();
        gRunMode = kRunModeCommandLine;
    }
    ~TLoadScope()
    {
        gSpiceForgetNetlist();
        for (RunFileRec& runFile : gRunFiles)
        {
            if (runFile.file != nullptr)
                std::fclose(runFile.file);
        }
        gFreeModelData();
        gRunFiles = m_files;
        gEngineOptions = m_options;
        gRunMode = m_mode;
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Writes a netlist and names it as the side's path (relative to the folder).
    void Netlist(int slot, const std::string& name, const std::string& text, int dialect = kDialectHspice)
    {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
        gRunFiles[slot].path = name;
        gRunFiles[slot].dialect = dialect;
    }
    void Load() { gLoadNetlists(CStringU(dir.string())); }

    TRecordingOutputScope output;
    fs::path dir;

private:
    std::array<RunFileRec, kRunFileCount> m_files;
    EngineOptions m_options;
    int m_mode;
};

const char* const kInverter = "M1 y a 0 0 nch\n";

TEST(NetlistLoader, SameFileNameOnBothSidesIsToldApart)
{
    TLoadScope scope;
    scope.Netlist(kRunFileLayout, "a/top.sp", kInverter);
    scope.Netlist(kRunFileSchematic, "b/top.sp", kInverter);
    scope.Load();
    EXPECT_EQ(gRunFiles[kRunFileLayout].path, "top.sp");
    EXPECT_EQ(gRunFiles[kRunFileSchematic].path, "top.sp(2)");
    EXPECT_EQ(gRunFiles[kRunFileSchematic].resolvedPath, (scope.dir / "b/top.sp").string());
    EXPECT_EQ(gDescribeElements(kSideSchematic), TTexts{"M1 y a GROUND GROUND"});
    const std::vector<std::string> log = gRecordedLines(scope.output, kMaskRunLog);
    EXPECT_EQ(log,
              (std::vector<std::string>{"", "Parsing file a/top.sp...", "Flattening netlist...",
                                        "Flattening netlist (second pass)...", "", "Parsing file b/top.sp...",
                                        "Flattening netlist...", "Flattening netlist (second pass)..."}));
}

TEST(NetlistLoader, CellNameCommentNamesTheCellButTheTopLevelIsFlattened)
{
    TLoadScope scope;
    scope.Netlist(kRunFileLayout, "l.sp",
                  std::string("* Cell Name:\tfirst\n* Cell Name: last\n") + kInverter);
    scope.Netlist(kRunFileSchematic, "s.sp", kInverter);
    gRunFiles[kRunFileSchematic].cellName = "";
    scope.Load();
    EXPECT_EQ(gRunFiles[kRunFileLayout].cellName, " last");
    EXPECT_EQ(gDescribeElements(kSideLayout), TTexts{"M1 y a GROUND GROUND"});
}

TEST(NetlistLoader, TopCircuitErrors)
{
    struct TCase
    {
        const char* layout;
        const char* cell;
        std::string error;
        int kind;
    };
    const TCase cases[] = {
        {kInverter, "nope", "No circuit nope to flatten.", 0},
        {".SUBCKT inv a y\nM1 y a 0 0 nch\n.ENDS\n", "", "No relevant top-level circuitry to flatten.", 0},
    };
    for (const TCase& c : cases)
    {
        TLoadScope scope;
        scope.Netlist(kRunFileLayout, "l.sp", c.layout);
        scope.Netlist(kRunFileSchematic, "s.sp", kInverter);
        gRunFiles[kRunFileLayout].cellName = c.cell;
        EXPECT_THROW(scope.Load(), std::runtime_error) << c.error;
        EXPECT_EQ(scope.output.Texts(TDelivery::kError), std::vector<std::string>{c.error});
        EXPECT_EQ(scope.output.deliveries.back().kind, c.kind);
    }
}

TEST(NetlistLoader, NoDevicesIsWarnedOnlyWhileNoDefinitionExists)
{
    for (bool layoutHasDevices : {true, false})
    {
        TLoadScope scope;
        scope.Netlist(kRunFileLayout, "l.sp", layoutHasDevices ? kInverter : "* nothing\n");
        scope.Netlist(kRunFileSchematic, "s.sp", "* nothing\n");
        EXPECT_THROW(scope.Load(), std::runtime_error);
        const std::vector<std::string> warnings = scope.output.Texts(TDelivery::kWarning);
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Netlist contains no devices."),
                  layoutHasDevices ? 0 : 1);
        EXPECT_EQ(scope.output.Texts(TDelivery::kError),
                  std::vector<std::string>{"No relevant top-level circuitry to flatten."});
    }
}

const char* const kVerilogInverter = "module top (y, a);\n output y; input a;\n not u1 (y, a);\nendmodule\n";

// A netlist in the Verilog dialect is read directly: its resolved path, where jump-to items
// lead, is the Verilog file itself (not a temporary file gone after the run), and messages
// name it.
TEST(NetlistLoader, VerilogNetlistIsReadDirectly)
{
    TLoadScope scope;
    scope.Netlist(kRunFileLayout, "l.sp", ".subckt top y a\nXu1 y a VERILOG_NOT\n.ends\n");
    scope.Netlist(kRunFileSchematic, "s.v", kVerilogInverter, kDialectVerilog);
    gRunFiles[kRunFileLayout].cellName = "top";
    gRunFiles[kRunFileSchematic].cellName = "top";
    scope.Load();
    EXPECT_EQ(gRunFiles[kRunFileSchematic].path, "s.v");
    EXPECT_EQ(gRunFiles[kRunFileSchematic].resolvedPath, (scope.dir / "s.v").string());
    const std::vector<std::string> lines = scope.output.Texts(TDelivery::kOutput);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Parsing file s.v..."), lines.end());
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "Reading HDL file " + (scope.dir / "s.v").string() + "..."),
        lines.end());
    EXPECT_TRUE(scope.output.Texts(TDelivery::kError).empty());
}

// The Verilog netlist is read from the path the loader resolved: '$' and '%' left in it (by
// the setup's folder, where they name no variable) are not read as environment references
// a second time.
TEST(NetlistLoader, HdlPathIsUsedAsResolved)
{
    TLoadScope scope;
    const std::string folder = "v$ZMC_NO_SUCH_VARIABLE%ZMC_NO_SUCH_VARIABLE%";
    scope.Netlist(kRunFileLayout, folder + "/l.sp", ".subckt top y a\nXu1 y a VERILOG_NOT\n.ends\n");
    scope.Netlist(kRunFileSchematic, folder + "/s.v", kVerilogInverter, kDialectVerilog);
    gRunFiles[kRunFileLayout].path = "l.sp";
    gRunFiles[kRunFileSchematic].path = "s.v";
    gRunFiles[kRunFileLayout].cellName = "top";
    gRunFiles[kRunFileSchematic].cellName = "top";
    EXPECT_NO_THROW(gLoadNetlists(CStringU((scope.dir / folder).string())));
    EXPECT_EQ(scope.output.Texts(TDelivery::kError), std::vector<std::string>{});
    EXPECT_EQ(gRunFiles[kRunFileSchematic].resolvedPath, (scope.dir / folder / "s.v").string());
}

TEST(NetlistLoader, WindowShowsTheStepsOfEachSide)
{
    TLoadScope scope;
    TRecordingUiScope ui;
    gRunMode = kRunModeInteractive;
    scope.Netlist(kRunFileLayout, "l.sp", kInverter);
    scope.Netlist(kRunFileSchematic, "s.sp", kInverter);
    scope.Load();
    EXPECT_EQ(ui.overallBar, (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
    EXPECT_EQ(ui.Field(kFieldLayoutStatus), "Parsed and Flattened");
    EXPECT_EQ(ui.Field(kFieldSchematicStatus), "Parsed and Flattened");
    EXPECT_EQ(gProgressCount, 2); // one element line read per side
}

} // namespace
