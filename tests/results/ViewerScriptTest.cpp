// Layout viewer scripts: the marker and zoom lines of every location form byte for byte,
// what netlist text is refused or escaped, and the script file's creation.
#include "results/ViewerScript.h"

#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace
{

// Folds both ways of getting no script into text, so one string comparison covers every outcome:
// "(no marker)" means the location gave no marker, "(refused)" that a marker existed but no bytes
// were produced for this probe.
std::string gScript(const TProbe& probe, const std::optional<TViewerMarker>& marker)
{
    if (!marker)
        return "(no marker)";
    return gViewerScriptBytes(probe, *marker).value_or("(refused)");
}

// The number 7 is there to be recognised: a 7 at the end of the context line shows the probe's own
// number was kept, while 0 or 1 shows the location form replaced it.
TProbe gCellProbe(const char* cell = "TOP")
{
    TProbe probe;
    probe.context = cell;
    probe.number = 7;
    return probe;
}

// The zoom window is the marker's extent plus a fifth of its size on each side: x from 0 to 10
// gives -2 to 12. A lone point first becomes a cross of two edges, reaching 50 either way for
// $x=100 but 0.05 for x=1. The a=, b= forms write their zoom with the larger y first and keep
// number text as given, such as 3.50.
TEST(ViewerScript, LocationFormsGiveTheirMarkerZoomAndNumber)
{
    const struct
    {
        const char* location;
        const char* script;
    } cases[] = {
        {"M1 a b $x=100 $Y=-20", "qlx_dvw_context \"TOP\" 1\r\nqlx_dvw_edge 2 50 -70 150 30 150 -70 50 "
                                 "30\r\nqlx_dvw_zoom 30 -90 170 50 1\r\n"},
        {"M1 (0 0 10 20)",
         "qlx_dvw_context \"TOP\" 0\r\nqlx_dvw_rect 0 0 10 20\r\nqlx_dvw_zoom -2 -4 12 24 1\r\n"},
        {"M1 $ a=1 b=2 c=3 d=4 e=5 f=6 g=7 h=8", "qlx_dvw_context \"TOP\" 7\r\nqlx_dvw_poly 4 1 2 3 4 5 6 7 "
                                                 "8\r\nqlx_dvw_zoom -0.2 9.2 8.2 0.8 1\r\n"},
        {"M1 $ a=1 b=2 c=3.50 d=4",
         "qlx_dvw_context \"TOP\" 7\r\nqlx_dvw_edge 1 1 2 3.50 4\r\nqlx_dvw_zoom 0.5 4.4 4 1.6 1\r\n"},
        {"M1 $ x=1 y=2",
         "qlx_dvw_context \"TOP\" 7\r\nqlx_dvw_edge 2 0.95 1.95 1.05 2.05 1.05 1.95 0.95 2.05\r\n"
         "qlx_dvw_zoom 0.93 1.93 1.07 2.07 1\r\n"},
        {"M1 $ a=1 $ b=2", "(no marker)"},
        {"M1 nothing here", "(no marker)"},
        {"M1 $ a=1", "(no marker)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gScript(gCellProbe(), gMarkerFromLocation(c.location)), c.script) << c.location;
}

TEST(ViewerScript, DeviceBoxAndLayoutFile)
{
    TProbe probe = gCellProbe();
    probe.number = 0;
    EXPECT_EQ(gScript(probe, gRectMarker(0, 0, 100, 50)),
              "qlx_dvw_context \"TOP\" 0\r\nqlx_dvw_rect 0 0 100 50\r\nqlx_dvw_zoom -20 -10 120 60 1\r\n");
    probe.layoutFile = "/work/chip.gds";
    // Corners are not sorted, so the margin keeps the sign of the extent: x runs from 0.5 to
    // 0.3333, a fifth of that is -0.0333, and the window runs from 0.5333 to 0.3. Numbers carry at
    // most 12 significant digits.
    EXPECT_EQ(gScript(probe, gRectMarker(0.5, 1e-7, 1.0 / 3, 12345678.9)),
              "qlx_dvw_context \"TOP\" 0 -file {/work/chip.gds}\r\n"
              "qlx_dvw_rect 0.5 1e-07 0.333333333333 12345678.9\r\n"
              "qlx_dvw_zoom 0.533333333333 -2469135.78 0.3 14814814.68 1\r\n");
}

TEST(ViewerScript, NetlistTextCannotCarryCommandsIntoTheScript)
{
    // Rectangles are written from their numbers; anything else in them is dropped or refused.
    EXPECT_EQ(gScript(gCellProbe(), gMarkerFromLocation("M1 (1 2 3 4];exec rm)")),
              "qlx_dvw_context \"TOP\" 0\r\nqlx_dvw_rect 1 2 3 4\r\nqlx_dvw_zoom 0.6 1.6 3.4 4.4 1\r\n");
    // Each entry spoils a form in one way: text where a number belongs, too few numbers, an
    // infinite or too large coordinate, or an empty value. All stop at the marker, before any
    // script text exists.
    const char* refused[] = {
        "M1 (1 2 [exec rm] 4)", "M1 $ a=1 b=[exec c=3 d=4", "M1 $ a=1 b=2 c=3 d=$x", "M1 (1 2 3)", "M1 ()",
        "M1 (1 2 inf 4)",       "M1 $X=99999999999 $Y=0",   "M1 $ a=1 b=",
    };
    for (const char* location : refused)
        EXPECT_EQ(gScript(gCellProbe(), gMarkerFromLocation(location)), "(no marker)") << location;
    // The cell name is escaped inside its quotes; a layout file that could leave its braces,
    // or a control character anywhere, is refused.
    EXPECT_EQ(gScript(gCellProbe("A\"B$C[D]\\E{F}"), gRectMarker(0, 0, 1, 1)),
              "qlx_dvw_context \"A\\\"B\\$C\\[D\\]\\\\E\\{F\\}\" 7\r\nqlx_dvw_rect 0 0 1 1\r\n"
              "qlx_dvw_zoom -0.2 -0.2 1.2 1.2 1\r\n");
    // A line break has no escaped form here, unlike the quotes and brackets above, so the whole
    // script is refused.
    EXPECT_EQ(gScript(gCellProbe("A\nB"), gRectMarker(0, 0, 1, 1)), "(refused)");
    for (const char* file : {"/a/b}x", "/a/{b", "C:\\a", "/a\nb"})
    {
        TProbe probe = gCellProbe();
        probe.layoutFile = file;
        EXPECT_EQ(gScript(probe, gRectMarker(0, 0, 1, 1)), "(refused)") << file;
    }
}

TEST(ViewerScript, ScriptIsWrittenToANewPrivateFileAndOnlyThenBecomesThePayload)
{
    TTempFolder folder("zmc-script");
    TProbe probe = gCellProbe();
    ASSERT_TRUE(gLocationToViewerCommand(probe, CStringU(folder.Path().c_str()), "M1 (0 0 10 20)"));
    // The parenthesised form replaces the probe's 7 with 0, in the probe as well as in the script.
    EXPECT_EQ(probe.number, 0);
    const std::string path = probe.payload.GetRaw();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), folder.Path());
    EXPECT_TRUE(std::filesystem::path(path).filename().string().starts_with("TPr"));
    // Binary mode keeps the \r\n line ends as they are on disk.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "qlx_dvw_context \"TOP\" 0\r\nqlx_dvw_rect 0 0 10 20\r\nqlx_dvw_zoom -2 -4 12 24 1\r\n");
    struct stat info
    {
    };
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Nothing is handed over when the script cannot be written, nor for a location without one.
    TProbe unwritten = gCellProbe();
    // A known payload, with the number 7, shows that neither failing call changes the probe.
    unwritten.payload = "kept";
    EXPECT_FALSE(gWriteRectScript(unwritten, CStringU((folder.Path() / "missing").c_str()), 0, 0, 1, 1));
    EXPECT_FALSE(gLocationToViewerCommand(unwritten, CStringU(folder.Path().c_str()), "M1 $ a=1 $ b=2"));
    EXPECT_EQ(unwritten.payload.GetRaw(), "kept");
    EXPECT_EQ(unwritten.number, 7);
    // The one entry is the script of the first call, so the failed calls left no file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

} // namespace
