// The window application's small text and path functions.
#include "ui/AppText.h"

#include <gtest/gtest.h>

namespace
{

TEST(AppText, NetlistExtensions)
{
    for (const char* verilog : {"x.v", "x.vg", "x.VHD", "dir/x.Verilog"})
        EXPECT_TRUE(gHasVerilogExtension(CStringU(verilog))) << verilog;
    // The extension must belong to the last path component and follow a dot: "dir.v/x" and a bare
    // "v" have none.
    for (const char* other : {"x", "x.sv", "x.", "v", "dir.v/x"})
        EXPECT_FALSE(gHasVerilogExtension(CStringU(other))) << other;
    for (const char* cdl : {"x.cdl", "x.CDL", "x.Cdl"})
        EXPECT_TRUE(gHasCdlExtension(CStringU(cdl))) << cdl;
    for (const char* other : {"x.cd", "x.cdlx", "x", "cdl", "x.cdl/y"})
        EXPECT_FALSE(gHasCdlExtension(CStringU(other))) << other;
}

TEST(AppText, UnsignedDecimal)
{
    // A lone point passes, so a true result does not promise that the text holds a digit.
    for (const char16_t* good : {u"12.5", u".", u"0", u"007", u"3."})
        EXPECT_TRUE(gIsUnsignedDecimal(good));
    for (const char16_t* bad : {u"", u"-1", u"1e3", u"1.2.3", u" 1", u"1 ", u"+1", u"1,5", u"\u0661"})
        EXPECT_FALSE(gIsUnsignedDecimal(bad));
}

TEST(AppText, ShortenPathWithEllipsis)
{
    // The first path has 21 characters, so n = 21 returns it whole. With n = 15 the dots and a
    // tail of 13 make 16, which is n + 1. With n = 16 on the second path a tail of 14 would begin
    // inside "projects"; the expected text starts at the slash instead.
    const struct
    {
        const char16_t* path;
        int n;
        const char16_t* shortened;
    } cases[] = {
        {u"C:\\dir1\\dir2\\file.txt", 15, u"...dir2\\file.txt"},
        {u"C:\\dir1\\dir2\\file.txt", 30, u"C:\\dir1\\dir2\\file.txt"},
        {u"C:\\dir1\\dir2\\file.txt", 21, u"C:\\dir1\\dir2\\file.txt"},
        {u"C:\\dir1\\dir2\\file.txt", 5, u"...txt"},
        {u"/home/user/projects/chip/top.vdb", 16, u".../chip/top.vdb"},
        {u"/home/user/a_very_long_file_name.sp", 10, u"..._name.sp"},
        {u"abcdef", 2, u"..."},
        {u"abcdef", 0, u"..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gShortenPathWithEllipsis(c.path, c.n), CStringW(c.shortened)) << c.n;
    // At most n + 1 characters whenever the path is longer than n.
    const CStringW path = u"/a/bb/ccc/dddd/eeeee/ffffff";
    // Small n is left out because the three dots are the shortest result: n = 0 gives 3
    // characters, more than n + 1. The loop ends before the path's own length, from which nothing
    // is cut.
    for (int n = 3; n < static_cast<int>(path.size()); ++n)
        EXPECT_LE(gShortenPathWithEllipsis(path, n).size(), static_cast<std::size_t>(n + 1)) << n;
}

TEST(AppText, FieldWidthAndBlankText)
{
    // 205 / 7 is 29.28, cut to 29; a character width of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(gFieldWidthInChars(205, 7), 29);
    EXPECT_EQ(gFieldWidthInChars(205, 0), 0);
    EXPECT_TRUE(gIsBlankText(u""));
    EXPECT_TRUE(gIsBlankText(u" \t\r\n\v\f"));
    EXPECT_FALSE(gIsBlankText(u"  x "));
}

TEST(FileExceptionText, KnownCausesHaveTheirTextOthersAGeneralOne)
{
    EXPECT_EQ(gFileExceptionText(2).GetRaw(), "The file could not be located.");
    EXPECT_EQ(gFileExceptionText(13).GetRaw(), "The disk is full.");
    EXPECT_EQ(gFileExceptionText(99).GetRaw(), "Could not determine the error");
    EXPECT_EQ(gFileExceptionText(-1).GetRaw(), "Could not determine the error");
}

} // namespace
