// Jump-to from list lines to files, the context menu's entry, and the editor that opens a
// file.
#include "results/JumpTo.h"

#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;

// Fills just the four probe fields the tests depend on. The context is a file path for file
// targets and "TOP" in the menu rows for layout and schematic, where the name picks the element.
CVerifListItemData gItem(ProbeTarget target, const std::string& context, int number, const char* name = "")
{
    CVerifListItemData item;
    item.probe.target = target;
    item.probe.context = CStringU(context.c_str());
    item.probe.number = number;
    item.probe.name = CStringU(name);
    return item;
}

TEST(JumpTo, FileItemsOpenTheirFileAtTheirLineInTheEditorOfItsKind)
{
    TTempFolder folder("zmc-jump");
    // Each stream is a temporary that closes at the end of its statement, so both files are
    // complete on disk before a jump is asked for; a path with no file behind it gives no jump.
    std::ofstream(folder.Path() / "top.sp") << "* top\n";
    std::ofstream(folder.Path() / "top.v") << "module top;\n";
    const std::string sp = (folder.Path() / "top.sp").string();
    const std::string v = (folder.Path() / "top.v").string();
    struct Case
    {
        const char* name;
        CVerifListItemData item;
        bool jumps;
        int editorKind;
        std::int64_t line;
    };
    // The extension picks the editor, .sp the SPICE one and .v the text one, and a line of 0 means
    // no particular line, which -4 also becomes. The folder and /dev/null do exist, so existence
    // alone is not enough for a jump. The last row reuses the valid .sp path to show that the
    // target decides before the path does.
    const Case cases[] = {
        {"SPICE file", gItem(ProbeTargetFile, sp, 120), true, kEditorSpice, 120},
        {"Verilog file", gItem(ProbeTargetFile, v, 7), true, kEditorText, 7},
        {"no line", gItem(ProbeTargetFile, sp, 0), true, kEditorSpice, 0},
        {"a negative line is none", gItem(ProbeTargetFile, sp, -4), true, kEditorSpice, 0},
        {"a folder", gItem(ProbeTargetFile, folder.Path().string(), 3), false, 0, 0},
        {"a missing file", gItem(ProbeTargetFile, sp + ".gone", 3), false, 0, 0},
        {"a device", gItem(ProbeTargetFile, "/dev/null", 3), false, 0, 0},
        {"a plain message", gItem(ProbeTargetFile, "", 1), false, 0, 0},
        {"the schematic tool", gItem(ProbeTargetSchematic, sp, 0, "M5(XA/XB)"), false, 0, 0},
    };
    for (const Case& c : cases)
    {
        const auto jump = gFileJumpOf(c.item);
        ASSERT_EQ(jump.has_value(), c.jumps) << c.name;
        // Rows without a jump carry zeros for editor kind and line merely as fillers, so they must
        // not reach the checks below.
        if (!jump)
            continue;
        EXPECT_EQ(jump->path.GetRaw(), c.item.probe.context.GetRaw()) << c.name;
        EXPECT_EQ(jump->editorKind, c.editorKind) << c.name;
        EXPECT_EQ(jump->line, c.line) << c.name;
    }
}

TEST(JumpTo, ContextMenuOffersTheJumpOfItsTarget)
{
    struct Case
    {
        const char* name;
        std::optional<CVerifListItemData> item;
        std::optional<CStringW> label;
    };
    // An empty context means no entry whether the number is 0 or 1. The file row gets its label
    // although the test creates no such file, so the label follows from the item alone.
    const Case cases[] = {
        {"no item", std::nullopt, std::nullopt},
        {"plain message, line 0", gItem(ProbeTargetFile, "", 0), std::nullopt},
        {"plain message of the router", gItem(ProbeTargetFile, "", 1), std::nullopt},
        {"file line", gItem(ProbeTargetFile, "/a/top.sp", 12), u"Jump to line in file"},
        {"layout element", gItem(ProbeTargetLayout, "TOP", 0, "M1"), u"Jump to layout"},
        {"schematic net", gItem(ProbeTargetSchematic, "TOP", 0, "n1"), u"Jump to schematic"},
    };
    // The pointer refers into the table itself, and the row without an item becomes a null
    // pointer, which must give no label.
    for (const Case& c : cases)
        EXPECT_EQ(gJumpMenuLabel(c.item ? &*c.item : nullptr), c.label) << c.name;
}

TEST(JumpTo, EditorTemplateFollowsTheKindOrTheExtension)
{
    struct Case
    {
        const char* path;
        int kind;
        TDocKind expected;
        bool isLogMadeWritable;
    };
    // Extensions are matched without regard to letter case, and unknown ones fall back to text. A
    // given kind wins over the extension, so top.v opens as SPICE when asked to. The log flag is
    // true only where the extension led to the log kind: run.OUT sets it, while run.out with an
    // explicit kEditorLog does not.
    const Case cases[] = {
        {"/a/run.OUT", kEditorByExtension, kDocLog, true},
        {"/a/top.CDL", kEditorByExtension, kDocSpice, false},
        {"/a/top.cir", kEditorByExtension, kDocSpice, false},
        {"/a/notes.txt", kEditorByExtension, kDocText, false},
        {"/a/run.out", kEditorLog, kDocLog, false},
        {"/a/top.v", kEditorSpice, kDocSpice, false},
        {"/a/top.sp", kEditorText, kDocText, false},
        {"/a/top.sp", 3, kDocText, false},
        {"/a/a.vdb", kEditorByExtension, kDocText, false},
    };
    for (const Case& c : cases)
    {
        // Starts as the opposite of the expected value, so a call that leaves the flag unwritten
        // fails in the false rows as well as in the true one.
        bool isLogMadeWritable = !c.isLogMadeWritable;
        EXPECT_EQ(gChooseEditorDocKind(CStringU(c.path), c.kind, isLogMadeWritable), c.expected) << c.path;
        EXPECT_EQ(isLogMadeWritable, c.isLogMadeWritable) << c.path;
    }
}

TEST(JumpTo, AnOpenDocumentIsReusedOnlyForTheSameFile)
{
    EXPECT_TRUE(gIsSameEditorPath(CStringU("/a/b/top.sp"), CStringU("/a/./b//top.sp")));
    EXPECT_TRUE(gIsSameEditorPath(CStringU("/a/b/top.sp"), CStringU("/a/c/../b/top.sp")));
    // Names that differ in letter case are two files here.
    EXPECT_FALSE(gIsSameEditorPath(CStringU("/a/b/top.sp"), CStringU("/a/b/TOP.sp")));
    // Two empty paths are equal as text but name no file, so they must not match an open document.
    EXPECT_FALSE(gIsSameEditorPath(CStringU(""), CStringU("")));
}

} // namespace
