// Path names: canonical forms, environment references, absolute and relative paths, and
// the name, folder and extension splits, each pinned as a table over Unix paths and over
// the drive-letter and UNC texts that old setup files hold. Results are compared by their
// stored bytes, so a lost or stray UTF-8 marker fails as well. Tests that set environment
// variables restore them.
#include "util/Path.h"

#include "support/EnvVar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The stored form of a text as the path functions would build it from UTF-8.
std::string Stored(const char* utf8)
{
    return CStringU(utf8).Stored();
}

struct TextCase
{
    const char* path;
    const char* expected;
};

TEST(Path, CleanPathGivesTheCanonicalForm)
{
    const TextCase cases[] = {
        // Unix paths and relative paths.
        {"a/./b/../c", "a/c"},
        {"a\\.\\b\\..\\c", "a/c"},
        {"../../x", "../../x"},
        {"a/../../x", "../x"},
        {"a/..", ""},
        {"/../x", "/x"},
        {"/a/b/../../..", "/"},
        {"/home/u/../x", "/home/x"},
        {"/", "/"},
        {".", ""},
        {"", ""},
        {"dir\\", "dir"},
        {"a//b", "a/b"},
        {"x/.../y", "x/.../y"},
        {"d\xC3\xA9/./\xC3\xBC", "d\xC3\xA9/\xC3\xBC"},
        // Drive-letter and UNC texts: kept as text, with '/' separators.
        {"C:/..", "C:/"},
        {"C:..\\x", "C:../x"},
        {"C:\\", "C:/"},
        {"C:/x", "C:/x"},
        {"C:\\a\\.\\b\\", "C:/a/b"},
        {"\\\\srv\\share\\d\\..\\f", "//srv/share/f"},
        {"\\\\srv\\share\\..", "//srv/share/"},
        {"\\\\srv\\share", "//srv/share"},
        {"\\\\srv", "//srv"},
        {"\\\\srv\\s\\x", "//srv/s/x"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(gCleanPath(CStringU(c.path)).Stored(), Stored(c.expected)) << c.path;
}

// Variables for the expansion tests; every name starts with ZMCT_ so no real one is hit.
class PathEnvironment : public ::testing::Test
{
protected:
    TEnvVar drive{"ZMCT_T", "C:\\t"};
    TEnvVar sub{"ZMCT_R", "sub"};
    TEnvVar absolute{"ZMCT_ABS", "/abs/dir"};
    TEnvVar up{"ZMCT_UP", "../up"};
    TEnvVar nested{"ZMCT_NESTED", "$ZMCT_ABS/n"};
    TEnvVar unset{"ZMCT_NOPE", nullptr};
};

TEST_F(PathEnvironment, ReferencesExpandDuringCanonicalisation)
{
    const TextCase cases[] = {
        {"%ZMCT_T%\\x", "C:/t/x"},
        // An absolute value replaces everything before the reference.
        {"out\\%ZMCT_T%\\x", "C:/t/x"},
        {"pre/$ZMCT_ABS/x", "/abs/dir/x"},
        // The segment rules run first: ".." removes the reference itself.
        {"%ZMCT_T%\\..\\x", "x"},
        {"a\\$ZMCT_R\\b", "a/sub/b"},
        {"a\\${ZMCT_R}x", "a/subx"},
        {"%ZMCT_R%%ZMCT_R%", "subsub"},
        // Values are inserted as they stand and never expanded again.
        {"a/$ZMCT_UP/b", "a/../up/b"},
        {"p/$ZMCT_NESTED/x", "$ZMCT_ABS/n/x"},
        // No reference, or a reference to an unset variable: left as written.
        {"a/$ZMCT_Rx", "a/$ZMCT_Rx"},
        {"$ZMCT_NOPE", "$ZMCT_NOPE"},
        {"${ZMCT_NOPE}/x", "${ZMCT_NOPE}/x"},
        {"%ZMCT_NOPE%", "%ZMCT_NOPE%"},
        {"${ZMCT_R", "${ZMCT_R"},
        {"${}", "${}"},
        {"50%", "50%"},
        {"%%", "%%"},
        {"a$", "a$"},
        {"$-x", "$-x"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(gCleanPath(CStringU(c.path)).Stored(), Stored(c.expected)) << c.path;

    EXPECT_EQ(gExpandEnvironmentVariables(u"%ZMCT_R% and $ZMCT_R\\x"), u"sub and sub\\x");
}

TEST(PathEnvironmentCycle, VariableReferringToItselfExpandsBoundedAndStaysAsWritten)
{
    std::string fan;
    for (int i = 0; i < 300; ++i)
        fan += "$ZMCT_FAN";
    const TEnvVar self("ZMCT_SELF", "$ZMCT_SELF/a");
    const TEnvVar loopA("ZMCT_LOOP_A", "$ZMCT_LOOP_B");
    const TEnvVar loopB("ZMCT_LOOP_B", "$ZMCT_LOOP_A");
    const TEnvVar absoluteSelf("ZMCT_ABSSELF", "/r/$ZMCT_ABSSELF");
    const TEnvVar fanOut("ZMCT_FAN", fan.c_str());

    const TextCase cases[] = {
        {"$ZMCT_SELF/b", "$ZMCT_SELF/a/b"},
        {"$ZMCT_LOOP_A/x", "$ZMCT_LOOP_B/x"},
        {"x/$ZMCT_ABSSELF", "/r/$ZMCT_ABSSELF"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(gCleanPath(CStringU(c.path)).Stored(), Stored(c.expected)) << c.path;
    // Hundreds of self-references in one value end as quickly as one.
    EXPECT_EQ(gCleanPath(CStringU("$ZMCT_FAN")).Stored(), fan);
    EXPECT_FALSE(gIsAbsolutePath(CStringU("$ZMCT_SELF")));
    EXPECT_TRUE(gIsAbsolutePath(CStringU("$ZMCT_ABSSELF")));
}

TEST_F(PathEnvironment, AbsolutePaths)
{
    struct Case
    {
        const char* path;
        bool absolute;
    };
    const Case cases[] = {
        {"/x", true},         {"\\x", true},         {"C:\\x", true}, {"C:/x", true},
        {"\\\\srv\\s", true}, {"$ZMCT_ABS/y", true}, {"C:x", false},  {"C:", false},
        {"x", false},         {"./x", false},        {"", false},     {"$ZMCT_R/y", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gIsAbsolutePath(CStringU(c.path)), c.absolute) << c.path;
}

TEST(Path, ExplicitPaths)
{
    struct Case
    {
        const char* path;
        bool isExplicit;
    };
    const Case cases[] = {
        {"/x", true},         {"./x", true},   {"../x", true},   {"\"./x\"", true}, {"'/x'", true},
        {"\"'../x'\"", true}, {".x", false},   {".\\x", false},  {"..\\x", false},  {"", false},
        {"\"x\"", false},     {"\"\"", false}, {"\"/x'", false}, {"x/y", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gIsExplicitPath(CStringU(c.path)), c.isExplicit) << c.path;
}

struct PairCase
{
    const char* base;
    const char* path;
    const char* expected;
};

TEST(Path, MakeAbsoluteAndResolveAgree)
{
    const PairCase cases[] = {
        {"/home/u/proj", "net/a.sp", "/home/u/proj/net/a.sp"},
        {"/home/u/proj/", "../lib/x", "/home/u/lib/x"},
        {"/home/u", "../../../x", "/x"},
        {"/home/u", "/etc/x", "/etc/x"},
        {"/", "x", "/x"},
        {"proj", "x", "proj/x"},
        {"", "a\\.\\b", "a/b"},
        {"/home/u", "", "/home/u"},
        {"C:\\proj", "net\\a.sp", "C:/proj/net/a.sp"},
        {"C:\\proj", "..\\lib\\x", "C:/lib/x"},
        {"C:\\proj", "D:\\y", "D:/y"},
        {"C:\\proj", "", "C:/proj"},
        // A leading separator makes a path absolute whatever the base.
        {"C:\\proj", "\\x", "/x"},
        {"\\\\srv\\share\\p", "f", "//srv/share/p/f"},
        {"C:", "x", "C:x"},
    };
    for (const PairCase& c : cases)
    {
        EXPECT_EQ(gMakeAbsolutePath(CStringU(c.base), CStringU(c.path)).Stored(), Stored(c.expected))
            << c.base << " + " << c.path;
        EXPECT_EQ(gResolvePath(CStringU(c.base), CStringU(c.path)).Stored(), Stored(c.expected))
            << c.base << " + " << c.path;
    }
}

TEST(Path, MakeRelativePath)
{
    const PairCase cases[] = {
        {"/home/u/proj", "/home/u/proj/net/a.sp", "net/a.sp"},
        {"/home/u/proj/", "/home/u/proj/a", "a"},
        {"/home/u/proj", "/home/u/other/x", "../other/x"},
        {"/home/u/a/b", "/home/u/x", "../../x"},
        {"/home/u/proj", "/home/u/proj", "../proj"},
        {"/home//u", "/home/x", "../../x"},
        // Unix paths compare case-sensitively.
        {"/home/u/Proj", "/home/u/proj/x", "../proj/x"},
        // Only the root in common, a relative base or a relative path: as given.
        {"/a", "/b", "/b"},
        {"proj", "/x", "/x"},
        {"/home/u", "net\\a.sp", "net/a.sp"},
        {"", "/x", "/x"},
        // Drive-letter and UNC texts; their drive and folder names compare without case.
        {"C:\\proj", "C:\\proj\\net\\a.sp", "net/a.sp"},
        {"C:\\PROJ\\", "c:\\proj\\a", "a"},
        {"C:\\proj\\sub", "C:\\proj\\other\\x", "../other/x"},
        {"C:\\a", "C:\\b", "../b"},
        {"C:\\proj", "C:\\project\\x", "../project/x"},
        {"C:\\proj", "C:\\proj", "../proj"},
        {"C:\\a", "D:\\b", "D:/b"},
        {"\\\\srv\\sh1", "\\\\srv\\sh2\\x", "//srv/sh2/x"},
        {"\\\\srv\\share\\a", "\\\\srv\\share\\b", "../b"},
    };
    for (const PairCase& c : cases)
        EXPECT_EQ(gMakeRelativePath(CStringU(c.base), CStringU(c.path)).Stored(), Stored(c.expected))
            << c.base << " / " << c.path;
}

TEST(Path, NameFolderExtensionAndTitle)
{
    struct Case
    {
        const char* path;
        const char* name;
        const char* folder;
        const char* extension;
        const char* title;
        bool hasExtension;
    };
    const Case cases[] = {
        {"/home/u/x.sp", "x.sp", "/home/u", "sp", "x", true},
        {"/x.sp", "x.sp", "/", "sp", "x", true},
        {"\\x.sp", "x.sp", "\\", "sp", "x", true},
        {"dir\\", "", "dir", "", "", false},
        {"f", "f", "", "", "f", false},
        {"", "", "", "", "", false},
        {".cfg", ".cfg", "", "cfg", "", true},
        {"f.", "f.", "", "", "f", true},
        {"a.d\\f", "f", "a.d", "", "f", false},
        {"C:file.txt", "file.txt", "C:", "txt", "file", true},
        {"C:\\file", "file", "C:\\", "", "file", false},
        {"C:\\dir\\file", "file", "C:\\dir", "", "file", false},
        {"C:\\d\\f.tar.gz", "f.tar.gz", "C:\\d", "gz", "f.tar", true},
        {"\\\\srv\\share\\f", "f", "\\\\srv\\share", "", "f", false},
        {"d\xC3\xA9/\xC3\xBC.sp", "\xC3\xBC.sp", "d\xC3\xA9", "sp", "\xC3\xBC", true},
        {"x/a\xC3\xA9.sp", "a\xC3\xA9.sp", "x", "sp", "a\xC3\xA9", true},
    };
    for (const Case& c : cases)
    {
        const CStringU path(c.path);
        EXPECT_EQ(gGetFileName(path).Stored(), Stored(c.name)) << c.path;
        EXPECT_EQ(gGetFileDirectory(path).Stored(), Stored(c.folder)) << c.path;
        EXPECT_EQ(gGetFileExtension(path).Stored(), Stored(c.extension)) << c.path;
        EXPECT_EQ(gGetFileTitle(path).Stored(), Stored(c.title)) << c.path;
        EXPECT_EQ(gHasFileExtension(path), c.hasExtension) << c.path;
    }
}

TEST(Path, SettingEnsuringAndRemovingExtensions)
{
    const PairCase set[] = {
        {"f.txt", "out", "f.out"}, {"a.d\\f", "out", "a.d\\f.out"}, {"", "out", ".out"},
        {"f.txt", "", "f."},       {"f", "log", "f.log"},           {"dir.x/", "out", "dir.x/.out"},
    };
    for (const PairCase& c : set)
        EXPECT_EQ(gSetFileExtension(CStringU(c.base), CStringU(c.path)).Stored(), Stored(c.expected))
            << c.base;

    const PairCase ensure[] = {
        {"run.LOG", "log", "run.LOG"},
        {"run", "log", "run.log"},
        {"run.txt", "log", "run.txt.log"},
    };
    for (const PairCase& c : ensure)
        EXPECT_EQ(gEnsureFileExtension(CStringU(c.base), CStringU(c.path)).Stored(), Stored(c.expected))
            << c.base;

    const TextCase remove[] = {
        {"/home/u/a.sp", "/home/u/a"},
        {"a.sp", "a"},
        {"/a.sp", "/a"},
        {"C:\\d\\f.txt", "C:/d/f"},
    };
    for (const TextCase& c : remove)
        EXPECT_EQ(gRemoveFileExtension(CStringU(c.path)).Stored(), Stored(c.expected)) << c.path;
}

TEST(Path, AbbreviatePath)
{
    struct Case
    {
        const char* path;
        int maxLength;
        bool keepName;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/u/proj/file.sp", 20, false, "/home/u/proj/file.sp"},
        {"/home/user/projects/deep/file.sp", 20, false, "/home/.../file.sp"},
        {"/home/user/projects/deep/file.sp", 25, false, "/home/.../deep/file.sp"},
        {"C:\\very\\long\\path\\to\\file.txt", 20, false, "C:\\very\\...\\file.txt"},
        {"C:\\very\\long\\path\\to\\file.txt", 24, false, "C:\\very\\...\\to\\file.txt"},
        {"\\\\srv\\share\\a\\b\\c\\f.txt", 22, false, "\\\\srv\\share\\...\\f.txt"},
        // Not even the volume, "..." and the name fit: the name alone.
        {"C:\\very\\long\\path\\to\\file.txt", 15, false, "file.txt"},
        // The name itself does not fit.
        {"C:\\dir\\file.txt", 5, true, "file.txt"},
        {"C:\\dir\\file.txt", 5, false, ""},
        {"/a/b", -1, true, "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gAbbreviatePath(CStringU(c.path), c.maxLength, c.keepName).Stored(), Stored(c.expected))
            << c.path << " in " << c.maxLength;
}

TEST(Path, AbbreviateStopsAtTheEndWhenNoFurtherSeparatorFollows)
{
    // The name after ':' has no separator in front of it, so the search for one more
    // separator runs to the end of the text.
    EXPECT_EQ(gAbbreviatePath(CStringU("C:\\dir\\longfolder\\x:name"), 15, false).Stored(),
              Stored("C:\\dir\\..."));
    EXPECT_EQ(gAbbreviatePath(CStringU("/home/u/data/a:b"), 11, false).Stored(), Stored("/home/..."));
}

} // namespace
