// Locating a device in a layout netlist: following an instance path through nested,
// rotated and mirrored instances to the device's box in top-cell coordinates, flat names by
// their location text, and everything that must give "not located" instead of a wrong box.
#include "results/LayoutLocate.h"

#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// A layout netlist of nested cells: X1 (a BUF, moved) holds X2 (an INV, rotated by 90
// degrees and mirrored), which holds M1 with a box; the continued X5 line carries its
// placement on its last continuation; TRAN checks a translation-only path.
const char kNetlist[] = "* written by Plexa\n"
                        ".SUBCKT INV A Y\n"
                        "M1 Y A VSS VSS NMOS (0 0 1 2)\n"
                        "M2 Y A VDD VDD PMOS W=1\n"
                        "M3 Y A VDD VDD PMOS (0 0 1)\n"
                        ".ENDS\n"
                        ".SUBCKT BUF A Y\n"
                        "X2 A B INV $T=5 0 1 90 1\n"
                        "X3 A B INV $T=5 0 0 1e9 1\n"
                        "X4 A B INV $T=5 0 0 0 0\n"
                        "X6 A B INV $T=5 0\n"
                        ".ENDS\n"
                        ".subckt cellb a\n"
                        "d1 a b diode (0 0 1 1)\n"
                        ".ends\n"
                        ".SUBCKT CELLA A\n"
                        "X2 A CELLB $T=0 5 0 0 1\n"
                        ".ENDS\n"
                        "X1 IN OUT BUF $T=100 200 0 0 1\n"
                        "XTRAN IN CELLA $T=10 0 0 0 1\n"
                        "X5 IN OUT\n"
                        "+ BUF\n"
                        "+ $T=1000 0\n"
                        "+ 0 0 1\n"
                        "R5 A B 10 $X=100 $Y=-20\n"
                        "R6 A B 10 $ a=1 b=2 c=3 d=4\n";

std::string gMarker(const char* netlist, const char* name)
{
    const std::optional<TViewerMarker> marker =
        gLocateInLayoutLines(gSplitLayoutLines(netlist), CStringU(name));
    return marker ? marker->command : "(not located)";
}

TEST(LayoutLocate, InstancePathsComposeFromTheDeviceOutToTheTopCell)
{
    const struct
    {
        const char* name;
        const char* marker;
    } cases[] = {
        // X2 turns (x, y) into (5 - y, -x); X1 then adds (100, 200).
        {"M1(X1/X2)", "qlx_dvw_rect 105 200 103 199\n"},
        {"m1(x1/x2)", "qlx_dvw_rect 105 200 103 199\n"},
        {"M1(XNONE/X1/X2)", "qlx_dvw_rect 105 200 103 199\n"},
        {"M1(X5/X2)", "qlx_dvw_rect 1005 0 1003 -1\n"},
        {"D1(XTRAN/X2)", "qlx_dvw_rect 10 5 11 6\n"},
        {"R5", "qlx_dvw_edge 2 50 -70 150 30 150 -70 50 30\n"},
        {"R6", "qlx_dvw_edge 1 1 2 3 4\n"},
        // Not located: no box, a short box, an unknown device, placements out of range or
        // missing numbers, a name without a device.
        {"M2(X1/X2)", "(not located)"},
        {"M3(X1/X2)", "(not located)"},
        {"M9(X1/X2)", "(not located)"},
        {"M1(X1/X3)", "(not located)"},
        {"M1(X1/X4)", "(not located)"},
        {"M1(X1/X6)", "(not located)"},
        {"(X1/X2)", "(not located)"},
        {"R7", "(not located)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gMarker(kNetlist, c.name), c.marker) << c.name;
}

TEST(LayoutLocate, OnlyNetlistsOfTheLayoutEditorAreUsed)
{
    std::string other = kNetlist;
    other.replace(other.find("Plexa"), 5, "Other");
    EXPECT_EQ(gMarker(other.c_str(), "M1(X1/X2)"), "(not located)");
    std::string shouting = kNetlist;
    shouting.replace(shouting.find("Plexa"), 5, "PLEXA");
    EXPECT_EQ(gMarker(shouting.c_str(), "M1(X1/X2)"), "qlx_dvw_rect 105 200 103 199\n");
}

TEST(LayoutLocate, PlacementRecordsReadMirrorAndTruncateOffsets)
{
    const struct
    {
        const char* line;
        bool isMirrored;
        std::int32_t dx;
        std::int32_t angle;
    } cases[] = {
        {"X1 A $T=0.00001 0 0 0 1", false, 0, 0},
        {"X1 A $T=1.23456 0 1 0 1", true, 12345, 0},
        {"X1 A $T=-1.23456 0 -1 270 1", true, -12345, -90000000},
    };
    for (const auto& c : cases)
    {
        bool hasRecord = false;
        const std::optional<TPlacement> placement = gReadPlacementRecord(c.line, hasRecord);
        ASSERT_TRUE(placement) << c.line;
        EXPECT_EQ(placement->isMirrored, c.isMirrored) << c.line;
        EXPECT_EQ(placement->dx, c.dx) << c.line;
        EXPECT_EQ(placement->angle, c.angle) << c.line;
    }
    bool hasRecord = true;
    EXPECT_FALSE(gReadPlacementRecord("X1 A B", hasRecord));
    EXPECT_FALSE(hasRecord);
    for (const char* line :
         {"X1 $T=300000 0 0 0 1", "X1 $T=0 0 0 nan 1", "X1 $T=0 0 0 0 1e7", "X1 $T=a 0 0 0 1"})
    {
        EXPECT_FALSE(gReadPlacementRecord(line, hasRecord)) << line;
        EXPECT_TRUE(hasRecord);
    }
}

TEST(LayoutLocate, InstanceLinesAreFoundInsideTheirCellOnly)
{
    const TLayoutLines lines = gSplitLayoutLines(kNetlist);
    EXPECT_EQ(gFindInstanceLine(lines.lines, "X2", ""), -1);
    EXPECT_EQ(lines.lines[static_cast<std::size_t>(gFindInstanceLine(lines.lines, "X2", "BUF"))],
              "X2 A B INV $T=5 0 1 90 1");
    EXPECT_EQ(lines.lines[static_cast<std::size_t>(gFindInstanceLine(lines.lines, "X5", ""))],
              "X5 IN OUT  BUF  $T=1000 0  0 0 1");
}

TEST(LayoutLocate, LocatingWritesTheScriptFromTheNetlistFile)
{
    TTempFolder folder("zmc-locate");
    const std::filesystem::path netlist = folder.Path() / "layout.sp";
    std::ofstream(netlist) << kNetlist;
    TProbe probe;
    probe.name = "M1(X1/X2)";
    probe.context = "TOP";
    probe.number = 0;
    const CStringU scripts(folder.Path().c_str());
    ASSERT_TRUE(gLocateInLayoutNetlist(probe, CStringU(netlist.c_str()), scripts));
    std::ifstream in(probe.payload.GetRaw(), std::ios::binary);
    std::string script((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(script, "qlx_dvw_context \"TOP\" 0\r\nqlx_dvw_rect 105 200 103 199\r\n"
                      "qlx_dvw_zoom 105.4 200.2 102.6 198.8 1\r\n");

    // Neither a folder, nor a missing file, nor a line beyond every buffer locates anything.
    TProbe other;
    other.name = "M1(X1/X2)";
    EXPECT_FALSE(gLocateInLayoutNetlist(other, CStringU(folder.Path().c_str()), scripts));
    EXPECT_FALSE(gLocateInLayoutNetlist(other, CStringU((folder.Path() / "none.sp").c_str()), scripts));
    std::ofstream(netlist) << "* plexa\nR5 A B " << std::string(kMaxLayoutLineBytes, 'x') << " $X=1 $Y=2\n";
    other.name = "R5";
    EXPECT_FALSE(gLocateInLayoutNetlist(other, CStringU(netlist.c_str()), scripts));
    EXPECT_TRUE(other.payload.IsEmpty());
}

} // namespace
