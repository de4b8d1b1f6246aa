// The bundled example comparisons and their copy into a folder of the user's; the text
// styles' fonts in the settings.
#include "app/ExampleSetups.h"
#include "app/TextStyles.h"

#include "app/AppTestSupport.h"
#include "setup/Setup.h"
#include "setup/VdbDatabase.h"
#include "util/FileSystem.h"
#include "util/Path.h"
#include "util/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{

std::string gReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ExampleSetups, TheBundledSetupLoadsAndNamesTheBundledNetlists)
{
    const CStringU folder = gBundledExamplesFolder();
    ASSERT_FALSE(folder.IsEmpty());
    std::vector<CStringU> setups;
    for (const CStringU& name : gExampleFiles(folder))
        if (gGetFileExtension(name).EqualsA("vdb"))
            setups.push_back(name);
    ASSERT_FALSE(setups.empty());
    for (const CStringU& name : setups)
    {
        TSetup setup;
        const CStringU path = gMakeAbsolutePath(folder, name);
        ASSERT_TRUE(gVdbTransfer(path, &setup, false, kVdbProgramVersion)) << name.GetRaw();
        for (const CStringU* netlist : {&setup.files->layoutNetlist, &setup.files->schematicNetlist})
        {
            EXPECT_FALSE(gIsAbsolutePath(*netlist)) << netlist->GetRaw();
            EXPECT_TRUE(gFileExists(gMakeAbsolutePath(folder, *netlist))) << netlist->GetRaw();
        }
    }
}

TEST(ExampleSetups, ACopyMakesTheFolderAndAsksOnlyAboutFilesTheUserChanged)
{
    const TSettingsScope scope;
    const fs::path source = scope.Folder() / "source";
    fs::create_directories(source / "sub");
    std::ofstream(source / "a.vdb") << "setup";
    std::ofstream(source / "a.sp") << "netlist";
    const CStringU sourceText(source.string());
    const fs::path target = scope.Folder() / "deep" / "target";
    const CStringU targetText(target.string());

    EXPECT_TRUE(gExampleConflicts(sourceText, targetText).empty());
    TExampleCopy copy;
    ASSERT_TRUE(gCopyExamples(sourceText, targetText, copy));
    EXPECT_EQ(copy.setups, std::vector<CStringU>{CStringU((target / "a.vdb").string())});
    EXPECT_EQ(gReadText(target / "a.sp"), "netlist");
    EXPECT_FALSE(fs::exists(target / "sub"));

    // A second copy over untouched files asks nothing; a changed file is named.
    EXPECT_TRUE(gExampleConflicts(sourceText, targetText).empty());
    std::ofstream(target / "a.sp") << " changed";
    EXPECT_EQ(gExampleConflicts(sourceText, targetText), std::vector<CStringU>{CStringU("a.sp")});

    // A target that is a file cannot be made a folder: nothing is copied.
    std::ofstream(scope.Folder() / "plain") << "x";
    EXPECT_FALSE(gCopyExamples(sourceText, CStringU((scope.Folder() / "plain").string()), copy));
    EXPECT_FALSE(copy.failedFile.IsEmpty());
    EXPECT_TRUE(copy.setups.empty());
}

TEST(ExampleSetups, TheStartChoiceIsStoredAndShownWhenNothingIsStored)
{
    const TSettingsScope scope;
    EXPECT_TRUE(gIsExamplesDialogAtStart());
    gSetExamplesDialogAtStart(false);
    EXPECT_FALSE(gIsExamplesDialogAtStart());
    gSetExamplesDialogAtStart(true);
    EXPECT_TRUE(gIsExamplesDialogAtStart());
}

TEST(TextStyles, FacesAreKeptByNameAndTheResultsFaceFollowsTheUsersChoice)
{
    const TSettingsScope scope;
    EXPECT_EQ(gReadStyleFont("SPICE").face, CStringU("Courier New"));
    EXPECT_EQ(gReadStyleFont("SPICE").size, kDefaultFontSize);
    ASSERT_TRUE(gWriteStyleFont("SPICE", {CStringU("DejaVu Sans Mono"), 12}));
    EXPECT_EQ(gReadStyleFont("SPICE").face, CStringU("DejaVu Sans Mono"));
    EXPECT_EQ(gReadStyleFont("SPICE").size, 12);

    // The results face follows the language until the user chose one; a choice stored as an
    // 8-byte value counts too, and a chosen face that is missing gives the empty face.
    EXPECT_EQ(gGetVerificationFontName(), CStringU("Courier New"));
    ASSERT_TRUE(gRegWriteQword(kRegCurrentUser, u"Software\\Quenby EDA\\ZMC\\General",
                               u"VerificationWndFontChanged", std::uint64_t(1)));
    EXPECT_EQ(gGetVerificationFontName(), CStringU());
    ASSERT_TRUE(gWriteStyleFont(kVerifyReportStyle, {CStringU("Liberation Mono"), 10}));
    EXPECT_EQ(gGetVerificationFontName(), CStringU("Liberation Mono"));

    // A face name resolves to an installed face; an unknown one to some face, never nothing.
    EXPECT_FALSE(gResolveFontFace(CStringU("Courier New")).IsEmpty());
    EXPECT_FALSE(gResolveFontFace(CStringU("No Such Face At All")).IsEmpty());
}
