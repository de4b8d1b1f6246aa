// Statement lines and the byte source: per dialect, the statements a small netlist yields
// (continuations across comment and blank lines, comment cuts, the CDL rewrite, blanks
// around '=' and inside quotes, .CONNECT), line numbers with and without a last line end,
// CR LF read like LF, the "Syntax Error" line, the push-back stack, 64-bit file sizes and the
// operands of include statements with their environment references.
#include "netlist/SpiceLines.h"
#include "context/Output.h"
#include "netlist/SpiceInput.h"
#include "netlist/SpiceRecords.h"

#include "SpiceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace
{

// A row is written to a file, read back under one dialect and compared as a whole list, so a lost,
// extra or wrongly joined statement fails as surely as a wrong text.
struct TLinesCase
{
    // GoogleTest builds the test name from this through PrintTo, so it must be unique in the table
    // and hold letters, digits or underscores, without blanks.
    const char* name;
    int dialect;
    const char* text;
    TLines expected;
};

// Tests and failure messages name a case by its name.
void PrintTo(const TLinesCase& c, std::ostream* out)
{
    *out << c.name;
}

// Joining leaves a blank for the plus besides the one after it, so R1 A B and + 1K give two blanks
// before 1K. In HSPICE a $ or * after a blank cuts the line unless quoted: R3 A B 2 * 3 becomes R3
// A B 2, while X$Y stays whole. PSPICE keeps the blank before its semicolon, hence three blanks in
// that row. CDL puts the bracketed model before the value, so C1 a b 10p $[cmod] becomes C1 A B
// CMOD C=10P, and it takes *.GLOBAL as a statement but drops *.GLOBALS.
const TLinesCase kLinesCases[] = {
    {"HspiceCommentCuts",
     kDialectHspice,
     "R1 A B 1K $ note\nR2 A B '2 * 3'\nR3 A B 2 * 3\nX$Y A B SUB\n$ whole line\n* star line\n",
     {{"R1 A B 1K", 1}, {"R2 A B '2 * 3'", 2}, {"R3 A B 2", 3}, {"X$Y A B SUB", 4}}},
    {"FerroxDollarInsideQuotesStillCuts", kDialectFerrox, "R1 A B '1 $2'\n", {{"R1 A B '1", 1}}},
    {"ContinuationAcrossCommentAndBlankLines",
     kDialectHspice,
     "R1 A B\n* note\n\n   \n   + 1K\nR2 A B 2K\n",
     {{"R1 A B  1K", 5}, {"R2 A B 2K", 6}}},
    {"DollarLineSwallowsItsContinuation",
     kDialectHspice,
     "R1 A B\n$ note\n+ 1K\nR2 A B 2K\n",
     {{"R1 A B", 1}, {"R2 A B 2K", 4}}},
    {"HspiceContinuationCutsTrailingComment", kDialectHspice, "R1 A B $ x\n+ 1K\n", {{"R1 A B  1K", 2}}},
    {"HspiceEveryContinuationCutsItsOwnComment",
     kDialectHspice,
     "R1 A\n+ B $ x\n+ 1K $ y\n+ M=2\n",
     {{"R1 A  B  1K  M=2", 4}}},
    {"HspiceCommentRightAfterThePlus", kDialectHspice, "R1 A B\n+$ x\n+ 1K\n", {{"R1 A B  1K", 3}}},
    {"LastLineWithoutLineEnd",
     kDialectHspice,
     "R1 A B 1K\nR2 A B\n+ 2K",
     {{"R1 A B 1K", 1}, {"R2 A B  2K", 3}}},
    {"LastLineWithLineEnd",
     kDialectHspice,
     "R1 A B 1K\nR2 A B\n+ 2K\n",
     {{"R1 A B 1K", 1}, {"R2 A B  2K", 3}}},
    // LF, CR LF and a CR alone (old Macintosh files) each end a line, once.
    {"CarriageReturnsEndLines",
     kDialectHspice,
     "R1 A B 1K\rR2 A B 2K\r\nR3 A B\r+ 3K\r\rR4 A B 4K",
     {{"R1 A B 1K", 1}, {"R2 A B 2K", 2}, {"R3 A B  3K", 5}, {"R4 A B 4K", 6}}},
    {"ByteFFInACommentIsData", kDialectHspice, "* \xff end?\nR1 A B 1K\n", {{"R1 A B 1K", 2}}},
    {"DigitOnTheFirstLineIsNoError", kDialectHspice, "1 A B\n", {{"1 A B", 1}}},
    {"PspiceComments",
     kDialectPspice,
     "R1 A B 1K ; note\nR2 A$B C 1K\nR3 A B 1K $ note\n$R4 A B\n",
     {{"R1 A B 1K", 1}, {"R2 A$B C 1K", 2}, {"R3 A B 1K", 3}, {"$R4 A B", 4}}},
    {"PspiceContinuationCutsAtSemicolon", kDialectPspice, "R1 A B ; c $ d\n+ 1K\n", {{"R1 A B   1K", 2}}},
    {"AssignmentsAndQuotes",
     kDialectHspice,
     "R1 A B R = '1K + 2K'\nR2 A B '1K + 2K'\nX1 A S W={ 2*L }\n",
     {{"R1 A B R='1K+2K'", 1}, {"R2 A B '1K + 2K'", 2}, {"X1 A S W={2*L}", 3}}},
    {"CdlRewrite",
     kDialectCdl,
     "*.GLOBAL FIRST\nC1 a b 10p $[cmod]\n*.GLOBAL vdd vss\n*.GLOBALS VDD\nX1 A B / inv\n"
     "R1 A B 1K $SUB=VSS $[RP]\nD1 A K $EA=2P $.MODEL=DN\nM1 D G S B NCH W=1 $X=2 $note\n"
     "R2 A B 5 $ comment\n.include sub.sp\n",
     {{".GLOBAL FIRST", 1},
      {"C1 A B CMOD C=10P", 2},
      {".GLOBAL VDD VSS", 4},
      {"X1 A B INV", 5},
      {"XR1 A B VSS RP R=1K", 6},
      {"D1 A K DN AREA=2P", 7},
      {"M1 D G S B NCH W=1 X=2", 8},
      {"R2 A B 5", 9},
      {".INCLUDE SUB.SP", 10}}},
    {"CdlScaleComment",
     kDialectCdl,
     "R1 A B 1\n*.SCALE METER\n*.PININFO A:I\n",
     {{"R1 A B 1", 1}, {".SCALE METER", 3}}},
    {"CdlContinuationKeepsDollarTokens", kDialectCdl, "C1 A B\n+ 1P $[CM]\n", {{"C1 A B CM C=1P", 2}}},
    // A byte that is no UTF-8 is upper-cased as itself: the blank and the name after it stay.
    {"CdlByteThatIsNoUtf8EndsWithItsName",
     kDialectCdl,
     "R1 a\xe2 b\xc3 c\xc3\xa9 1k\n",
     {{"R1 A\xe2 B\xc3 C\xc3\x89 1K", 1}}},
};

class SpiceLines : public testing::TestWithParam<TLinesCase>
{
};

TEST_P(SpiceLines, StatementsAndLineNumbers)
{
    const TLinesCase& c = GetParam();
    TSpiceFixture fixture;
    fixture.Write("main.sp", c.text);
    fixture.Open("main.sp", c.dialect);
    EXPECT_EQ(fixture.LogicalLines(), c.expected);
    EXPECT_EQ(fixture.Errors(), std::vector<std::string>{});
    // Reading to the end must also leave no input current, or the next file opened would find a
    // stale one.
    EXPECT_EQ(gSpiceCurrentInput, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Dialects, SpiceLines, testing::ValuesIn(kLinesCases),
                         testing::PrintToStringParamName());

TEST(SpiceLinesFile, CrLfReadsExactlyLikeLf)
{
    // The option line ends in a value, where a CR taken as data would stick to lib and show up in
    // the comparison.
    const std::string lf = "* title\nR1 A B\n* c\n\n+ 1K\n.option search=lib\nR2 A B\n+ 2K\n.end\n";
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (int dialect : {kDialectFerrox, kDialectHspice, kDialectPspice, kDialectCdl})
    {
        TSpiceFixture fixture;
        fixture.Write("lf.sp", lf);
        fixture.Write("crlf.sp", crlf);
        fixture.Open("lf.sp", dialect);
        const TLines fromLf = fixture.LogicalLines();
        fixture.Open("crlf.sp", dialect);
        EXPECT_EQ(fixture.LogicalLines(), fromLf) << "dialect " << dialect;
        // Two empty lists would compare equal, so the count is checked too: R1 with its
        // continuation, .option, R2 with its continuation, and .end.
        ASSERT_EQ(fromLf.size(), 4u);
    }
}

TEST(SpiceLinesFile, CrLfSplitAcrossABlockIsOneLineEnd)
{
    // The CR is the last byte of the first block, its LF the first byte of the second.
    const std::string first = "R1 A " + std::string(kSpiceBlockSize - 6, 'n');
    // Five characters of "R1 A " plus the block size less 6 make one byte less than a block, which
    // leaves exactly one place for the CR.
    ASSERT_EQ(first.size() + 1, static_cast<std::size_t>(kSpiceBlockSize));
    TSpiceFixture fixture;
    fixture.Write("main.sp", first + "\r\n+ 1K\r\nR2 B C 2K\r\n");
    fixture.Open("main.sp", kDialectHspice);
    // Counting the CR and the LF separately would raise both numbers, and the false empty line
    // would not show in the texts.
    EXPECT_EQ(fixture.LogicalLines(), (TLines{{first + "  1K", 2}, {"R2 B C 2K", 3}}));
}

// The digit rule needs a line end before it; the table's row with a digit on the first line is
// read without an error.
TEST(SpiceLinesFile, DigitAfterALineEndIsASyntaxErrorOnThePreviousLine)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", "R1 A B\nR2 A B\n\n1K\n");
    fixture.Open("main.sp", kDialectHspice);
    EXPECT_THROW(fixture.LogicalLines(), std::runtime_error);
    ASSERT_EQ(fixture.output.deliveries.size(), 1u);
    const TDelivery& error = fixture.output.deliveries[0];
    EXPECT_EQ(error.text.GetRaw(), "Syntax Error");
    EXPECT_EQ(error.kind, kErrorParse);
    EXPECT_EQ(error.file.GetRaw(), "main.sp");
    EXPECT_EQ(error.line, 3);
}

TEST(SpiceLinesFile, ConnectBecomesANumberedZeroVoltSource)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", ".CONNECT N1 X1/X2/N2\n.connect a@x1/ b\n.Connect p(1) q\n");
    fixture.Open("main.sp", kDialectHspice);
    // The counter is global and may have been raised by earlier tests in the process, so the names
    // are checked relative to its value here.
    const int n = gSpiceConnectCount;
    const TLines lines = fixture.LogicalLines();
    EXPECT_EQ(lines, (TLines{{"VCONNECT" + std::to_string(n) + " N1 N2(X1/X2/) 0", 1},
                             {"VCONNECT" + std::to_string(n + 1) + " A(X1/) B 0", 2},
                             {"VCONNECT" + std::to_string(n + 2) + " P(1) Q 0", 3}}));
    EXPECT_EQ(gSpiceConnectCount, n + 3);
}

TEST(SpiceLinesFile, ConnectNodeNames)
{
    // The path before the last slash moves into parentheses behind the name, as in X1/X2/N2 to
    // N2(X1/X2/). A name ending in a slash is split at the @ instead, so net@path/ becomes
    // net(path/). Without a slash, or with a parenthesis already in it, the name stays as given.
    // Letter case is kept here, unlike in the full .CONNECT statement.
    const std::pair<const char*, const char*> cases[] = {
        {"X1/X2/N2", "N2(X1/X2/)"}, {"net@path/", "net(path/)"}, {"a@b", "a@b"},
        {"n(1)/x", "n(1)/x"},       {"plain", "plain"},          {"/top", "top(/)"},
    };
    for (const auto& [given, expected] : cases)
    {
        CStringU name(given);
        gSpiceConnectNodeName(name);
        EXPECT_EQ(name.GetRaw(), expected) << given;
    }
}

TEST(SpiceInputFile, PushedBackBytesComeBackLastInFirstOutBeyondTheFirstStackSize)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", "Z");
    fixture.Open("main.sp", kDialectHspice);
    // Five blocks force the push-back stack to grow, and the remainder by 251 keeps each value
    // between 0 and 250, within a byte.
    const int count = 5 * kSpiceBlockSize;
    for (int i = 0; i < count; ++i)
        gSpiceUngetChar(i % 251);
    // The end marker is stacked like a byte: it comes back first and does not stop the reads that
    // follow.
    gSpiceUngetChar(kSpiceEndOfInput);
    EXPECT_EQ(gSpiceGetChar(), kSpiceEndOfInput);
    for (int i = count - 1; i >= 0; --i)
        ASSERT_EQ(gSpiceGetChar(), i % 251);
    EXPECT_EQ(gSpiceGetChar(), 'Z');
    EXPECT_EQ(gSpiceGetChar(), kSpiceEndOfInput);
    // The marker adds one entry to the pushed bytes, and the stack keeps its grown capacity after
    // it has been emptied.
    EXPECT_GE(gSpiceCurrentInput->reader->ungetCapacity, count + 1);
}

TEST(SpiceInputFile, FileSizesBeyondThirtyTwoBitsAreKept)
{
    TSpiceFixture fixture;
    const std::string path = fixture.Write("big.sp", "R1 A B 1K\n");
    // The size is 6442450961; cut to 32 unsigned bits it would be 2147483665, so a narrow field
    // anywhere on the way shows.
    const off_t size = (off_t{3} << 31) + 17; // 6 GB and a bit, sparse
    if (::truncate(path.c_str(), size) != 0)
        GTEST_SKIP() << "the temporary file system cannot hold a sparse 6 GB file";
    std::FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    BufferedReaderRec reader{};
    gReaderInit(&reader, file, "test.sp");
    EXPECT_EQ(reader.fileSize, static_cast<std::int64_t>(size));
    // A full block is already buffered at this point, so initialising the reader also does the
    // first read.
    EXPECT_EQ(reader.count, kSpiceBlockSize);
    // The reader was set up by hand, so the test releases its stack and closes the file itself.
    std::free(reader.ungetStack);
    std::fclose(file);
}

TEST(SpiceInputFile, IncludeOperands)
{
    ::setenv("ZMC_TEST_LIBS", "/x/y", 1);
    ::setenv("ZMC_TEST_EMPTY", "", 1);
    ::setenv("ZMC_TEST_NESTED", "$ZMC_TEST_LIBS/sub", 1);
    ::setenv("ZMC_TEST_LOOP", "$ZMC_TEST_LOOP/", 1);
    ::unsetenv("ZMC_TEST_NOPE");
    struct TCase
    {
        const char* statement;
        const char* name;
        const char* second;
        const char* third;
    };
    // Quotes keep blanks inside one operand, while unquoted blanks separate operands. A slash
    // after a variable is not doubled, an empty variable counts as set, and an unset one leaves a
    // readable marker in the path instead of failing. Values are expanded again, so the nested
    // variable gives /x/y/sub.
    const TCase cases[] = {
        {".include \"a b.sp\"", "a b.sp", "", ""},
        {".include a b.sp", "a", "b.sp", ""},
        {".lib 'models.lib' tt extra", "models.lib", "tt", "extra"},
        {".lib  \t lib.sp   ff  ", "lib.sp", "ff", ""},
        {".inc $ZMC_TEST_LIBS/lib.sp", "/x/y/lib.sp", "", ""},
        {".inc $ZMC_TEST_LIBS//lib.sp", "/x/y/lib.sp", "", ""},
        {".inc %ZMC_TEST_LIBS%\\lib.sp", "/x/y\\lib.sp", "", ""},
        {".inc $ZMC_TEST_LIBS", "/x/y", "", ""},
        {".inc $ZMC_TEST_EMPTY/lib.sp", "/lib.sp", "", ""},
        {".inc $ZMC_TEST_NESTED/lib.sp", "/x/y/sub/lib.sp", "", ""},
        {".inc $ZMC_TEST_NOPE/x", "<unknown environment variable: ZMC_TEST_NOPE>/x", "", ""},
        // ${NAME} looks for the variable NAME, not "{NAME}".
        {".inc ${ZMC_TEST_LIBS}/lib.sp", "/x/y/lib.sp", "", ""},
        {".inc ${ZMC_TEST_LIBS}lib.sp", "/x/ylib.sp", "", ""},
        {".inc '${ZMC_TEST_NOPE}/x'", "<unknown environment variable: ZMC_TEST_NOPE>/x", "", ""},
        {".include", "", "", ""},
        {"", "", "", ""},
    };
    for (const TCase& c : cases)
    {
        // The old texts prove that an operand absent from the statement is emptied rather than
        // left alone.
        CStringU name("old");
        CStringU second("old");
        CStringU third("old");
        gSpiceParseIncludeOperands(c.statement, name, &second, &third);
        EXPECT_EQ(name.GetRaw(), c.name) << c.statement;
        EXPECT_EQ(second.GetRaw(), c.second) << c.statement;
        EXPECT_EQ(third.GetRaw(), c.third) << c.statement;
    }
    // A variable whose value refers to itself ends after a bounded number of expansions.
    CStringU name;
    // Null is accepted for the second and third operands when the caller needs just the name.
    gSpiceParseIncludeOperands(".inc $ZMC_TEST_LOOP/x", name, nullptr, nullptr);
    // Checking the start alone leaves the number of expansions free to change.
    EXPECT_TRUE(name.GetRaw().starts_with("$ZMC_TEST_LOOP/")) << name.GetRaw();
}

} // namespace
