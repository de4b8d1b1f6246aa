// The document kinds' strings and the two rules that choose a kind for a file.
#include "ui/DocumentKinds.h"

#include <gtest/gtest.h>

namespace
{

TEST(DocumentKinds, StringsFieldByField)
{
    EXPECT_EQ(gDocString(kDocSetup, kDocStringWindowTitle).GetRaw(), "ZMC");
    EXPECT_EQ(gDocString(kDocSetup, kDocStringFileNewName).GetRaw(), "ZMC Setup");
    EXPECT_EQ(gDocString(kDocSpice, kDocStringFilterName).GetRaw(), "SPICE file (*.spc)|(*.sp)");
    EXPECT_EQ(gDocString(kDocText, kDocStringRegFileTypeName).GetRaw(), "Text");
    EXPECT_EQ(gDocString(kDocLog, kDocStringRegFileTypeId).GetRaw(), "Log.Document");
    EXPECT_EQ(gDocResourceId(kDocSetup), 129);
    EXPECT_EQ(gDocResourceId(kDocLog), 215);
    // The New File dialog's entries, in order.
    const char* const entries[] = {"ZMC Setup", "SPICE Netlist", "Text", "Log File"};
    for (int k = 0; k < kDocKindCount; ++k)
        EXPECT_EQ(gNewFileEntryName(static_cast<TDocKind>(k)).GetRaw(), entries[k]);
    EXPECT_EQ(gNewDocumentTitle(kDocSetup, 2).GetRaw(), "Setup2");
    EXPECT_EQ(gNewDocumentTitle(kDocSpice, 1).GetRaw(), "Untitled");
}

// The templates' confidences and the framework's choice: the highest wins, the first kind
// on a tie; the text kind wins nothing by matching.
TEST(DocumentKinds, MatchingRulePlacesFilesByConfidence)
{
    const struct
    {
        const char* path;
        int setup, spice, text, log;
        TDocKind chosen;
    } cases[] = {
        {"", 1, 1, 1, 3, kDocLog},           {"/d/a.vdb", 4, 1, 3, 3, kDocSetup},
        {"/d/A.VDO", 4, 1, 3, 3, kDocSetup}, {"/d/a.md", 1, 4, 3, 3, kDocSpice},
        {"/d/a.SPV", 1, 4, 3, 3, kDocSpice}, {"/d/a.log", 1, 1, 2, 4, kDocLog},
        {"/d/a.txt", 1, 1, 2, 3, kDocLog},   {"/d/noext", 1, 1, 2, 3, kDocLog},
        {"/d.v/noext", 1, 1, 2, 3, kDocLog},
    };
    for (const auto& c : cases)
    {
        const CStringU path(c.path);
        EXPECT_EQ(gMatchDocType(kDocSetup, path, false), c.setup) << c.path;
        EXPECT_EQ(gMatchDocType(kDocSpice, path, false), c.spice) << c.path;
        EXPECT_EQ(gMatchDocType(kDocText, path, false), c.text) << c.path;
        EXPECT_EQ(gMatchDocType(kDocLog, path, false), c.log) << c.path;
        EXPECT_EQ(gChooseKindByMatching(path), c.chosen) << c.path;
    }
    // A file already open in a kind stays with that kind.
    EXPECT_EQ(gMatchDocType(kDocText, CStringU("/d/a.txt"), true), kMatchAlreadyOpen);
    EXPECT_EQ(gChooseKindByMatching(CStringU("/d/a.vdb"), kDocText), kDocText);
}

// File Open's own rule, by extension in any case.
TEST(DocumentKinds, OpenRuleByExtension)
{
    const struct
    {
        const char* path;
        TDocKind kind;
    } cases[] = {
        {"a.vdb", kDocSetup},   {"a.VDO", kDocSetup},   {"a.sp", kDocSpice}, {"a.SpC", kDocSpice},
        {"a.cir", kDocSpice},   {"a.CDL", kDocSpice},   {"a.out", kDocLog},  {"a.OUT", kDocLog},
        {"a.md", kDocText},     {"a.ckt", kDocText},    {"a.log", kDocText}, {"a", kDocText},
        {"dir.sp/a", kDocText}, {"a.sp.txt", kDocText},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gChooseKindForOpen(CStringU(c.path)), c.kind) << c.path;
}

TEST(DocumentKinds, OpenFilterListsTheTenEntriesInOrder)
{
    const std::string filter = gOpenFileFilter().GetRaw();
    EXPECT_EQ(filter.rfind("Verification Database Files (*.vdb)|*.vdb|Spice Files (*.sp*,*.cir;*.cdl)|", 0),
              0u);
    EXPECT_NE(filter.find("|Batch Files (*.bat)|*.bat|All Files (*.*)|*.*||"), std::string::npos);
    EXPECT_EQ(filter.size() - filter.find("All Files"), std::string("All Files (*.*)|*.*||").size());
    // The log kind's filter extension gets a '*' after every ';' (its field is empty).
    EXPECT_TRUE(gDocStringForDisplay(kDocLog, kDocStringFilterExt).IsEmpty());
}

} // namespace
