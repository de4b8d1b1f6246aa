// The cross-probe text form: what the writer emits byte for byte, what the reader takes back,
// and the bytes of a probe file.
#include "results/ProbeText.h"

#include <gtest/gtest.h>

namespace
{

// Pins the probe text form against literal strings, so a change to a keyword, the line order or
// the line ends shows up as a failing comparison. Probes are built in memory, written with
// gProbeToText or gProbeFileBytes, and in the round trips handed back to gParseProbe or
// gParseProbeFileBytes to be checked field by field. Reader tests feed hand-written text as well,
// covering input the writer would not produce. The tests share no state; each builds its own
// probes, and gRaw turns program strings into std::string for the comparisons.
std::string gRaw(const CStringU& text)
{
    return text.GetRaw();
}

TEST(ProbeText, DefaultProbeWritesSevenLinesAndReadsBackWithPlaceholderName)
{
    const TProbe probe;
    EXPECT_EQ(gRaw(gProbeToText(probe)),
              "<empty name>\n<empty context>\n<case>\n<allownewprocess>\ntargetunknown\nprobeunknown\n\n");
    TProbe read;
    // Case flag and target start away from the values expected below, so the checks prove that the
    // reader set them instead of leaving them alone.
    read.isCaseSensitive = false;
    read.target = ProbeTargetLayout;
    gParseProbe(gProbeToText(probe), read);
    // The two placeholders are not treated alike: the name's comes back as literal text, while the
    // context's turns back into an empty string. An empty name therefore does not survive a round
    // trip.
    EXPECT_EQ(gRaw(read.name), "<empty name>");
    EXPECT_TRUE(read.context.IsEmpty());
    EXPECT_TRUE(read.isCaseSensitive);
    EXPECT_TRUE(read.allowsNewProcess);
    EXPECT_EQ(read.target, ProbeTargetFile);
    EXPECT_EQ(read.kind, ProbeKindNone);
    EXPECT_TRUE(read.payload.IsEmpty());
}

TEST(ProbeText, NetProbeWithLinkItemRoundTrips)
{
    TProbe probe;
    probe.target = ProbeTargetSchematic;
    probe.kind = ProbeNet;
    probe.name = "N1";
    probe.context = "top";
    probe.isCaseSensitive = false;
    probe.payload = "p";
    // A link item follows the payload as five lines: the keyword, the id character, the kind and
    // the two texts.
    probe.AddLinkItem('a', TclLink, "x", "y");
    EXPECT_EQ(gRaw(gProbeToText(probe)),
              "N1\ntop\n<nocase>\n<allownewprocess>\ntargetschematic\nprobenet\np\n"
              "linkitem\na\ntcllink\nx\ny\n");
    TProbe read;
    gParseProbe(gProbeToText(probe), read);
    EXPECT_EQ(gRaw(read.name), "N1");
    EXPECT_EQ(gRaw(read.context), "top");
    EXPECT_FALSE(read.isCaseSensitive);
    EXPECT_EQ(read.target, ProbeTargetSchematic);
    EXPECT_EQ(read.kind, ProbeNet);
    EXPECT_EQ(gRaw(read.payload), "p");
    TProbeLinkItem item;
    ASSERT_TRUE(read.GetLinkItem('a', item));
    EXPECT_EQ(item.kind, TclLink);
    EXPECT_EQ(gRaw(item.text1), "x");
    EXPECT_EQ(gRaw(item.text2), "y");
    // Asking for an id that was not added must return false.
    EXPECT_FALSE(read.GetLinkItem('b', item));
}

TEST(ProbeText, ReaderTakesAnyLineEndsAndKeywordsOnlyInTheirCase)
{
    // The inputs end their lines with CR LF, CR alone and LF alone. The last also has an empty
    // line before the case keyword, which must not shift the later fields, and no line end after
    // its final keyword.
    for (const char* text : {"M1\r\nTOP\r\n<case>\r\n<disallownewprocess>\r\ntargetlayout\r\nprobedevice\r\n",
                             "M1\rTOP\r<case>\r<disallownewprocess>\rtargetlayout\rprobedevice\r",
                             "M1\nTOP\n\n<case>\n<disallownewprocess>\ntargetlayout\nprobedevice"})
    {
        TProbe read;
        gParseProbe(CStringU(text), read);
        EXPECT_EQ(gRaw(read.name), "M1") << text;
        EXPECT_EQ(gRaw(read.context), "TOP");
        EXPECT_TRUE(read.isCaseSensitive);
        EXPECT_FALSE(read.allowsNewProcess);
        EXPECT_EQ(read.target, ProbeTargetLayout);
        EXPECT_EQ(read.kind, ProbeDevice);
    }
    TProbe read;
    // Keywords in the wrong case count as unknown. The case flag then becomes false, although a
    // new probe has it true; the target falls back to ProbeTargetFile and the kind to
    // ProbeKindNone.
    gParseProbe(CStringU("a\nb\n<Case>\n<allownewprocess>\nTargetLayout\nProbeDevice\n"), read);
    EXPECT_FALSE(read.isCaseSensitive);
    EXPECT_EQ(read.target, ProbeTargetFile);
    EXPECT_EQ(read.kind, ProbeKindNone);
}

// A link item's id is the first character of its line, decoded as well-formed UTF-8: an
// overlong form, a surrogate or a broken sequence is no character and gives the id 0, never
// the character its bits would spell.
TEST(ProbeText, LinkIdIsTheFirstWellFormedCharacterOfItsLine)
{
    const struct
    {
        const char* what;
        std::string idLine;
        // The expected id has 16 bits: F0 9F 98 80 decodes to U+1F600 and is kept as 0xF600. The
        // overlong C1 81 carries the bits of 0x41, 'A', yet must give 0.
        unsigned id;
    } cases[] = {
        {"ASCII, rest ignored", "ab", 'a'},
        {"two bytes", "\xC3\xA9", 0xE9},
        {"three bytes", "\xE2\x82\xAC", 0x20AC},
        {"four bytes keep the low 16 bits", "\xF0\x9F\x98\x80", 0xF600},
        {"overlong 'A'", "\xC1\x81", 0},
        {"overlong NUL", "\xC0\x80", 0},
        {"overlong three bytes", "\xE0\x81\x81", 0},
        {"overlong four bytes", "\xF0\x80\x81\x81", 0},
        {"encoded surrogate", "\xED\xA0\x80", 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"lead byte 0xF8", "\xF8\x88\x80\x80\x80", 0},
        {"stray continuation byte", "\x80", 0},
        {"cut short", "\xE2\x82", 0},
        {"continuation missing", "\xC3(", 0},
    };
    for (const auto& c : cases)
    {
        const std::string text = "n\nc\n<case>\n<allownewprocess>\ntargetlayout\nprobenet\np\nlinkitem\n" +
                                 c.idLine + "\ntcllink\nx\ny\n";
        CStringU utf8;
        utf8.SetUtf8(text.c_str(), text.size());
        TProbe read;
        gParseProbe(utf8, read);
        // A malformed id does not discard the item: it is kept under 0 and its remaining lines are
        // still read. The size must hold before begin() is dereferenced.
        ASSERT_EQ(read.linkItems.size(), 1u) << c.what;
        EXPECT_EQ(read.linkItems.begin()->first, c.id) << c.what;
        EXPECT_EQ(gRaw(read.linkItems.begin()->second.text1), "x") << c.what;
    }
}

TEST(ProbeText, DisplayNamesAndOutOfRangeValues)
{
    EXPECT_EQ(gRaw(gProbeKindName(13)), "cnProbeRunTcl");
    EXPECT_EQ(gRaw(gProbeKindName(19)), "ProbePromptLaunchTargetApp");
    EXPECT_EQ(gRaw(gProbeTargetName(6)), "ProbeTargetFerro");
    // 6 is the last target with a name; numbers outside the range, negative ones included, give an
    // empty string.
    EXPECT_TRUE(gProbeTargetName(7).IsEmpty());
    EXPECT_TRUE(gProbeKindName(-1).IsEmpty());
    EXPECT_EQ(gRaw(gProbeLinkKindName(3)), "TulvanTraceLink");
    TProbe probe;
    // Values without a keyword are written as empty lines, not left out, so the payload stays on
    // the seventh line.
    probe.target = static_cast<ProbeTarget>(9);
    probe.kind = static_cast<ProbeKind>(20);
    EXPECT_EQ(gRaw(gProbeToText(probe)), "<empty name>\n<empty context>\n<case>\n<allownewprocess>\n\n\n\n");
}

TEST(ProbeText, AddingAnExistingLinkIdReplacesTheItem)
{
    TProbe probe;
    probe.AddLinkItem(1, FileLink, "a", "b");
    // The second call with id 1 replaces kind and texts together, leaving one item with "c" and
    // "d".
    probe.AddLinkItem(1, TclLink, "c", "d");
    ASSERT_EQ(probe.linkItems.size(), 1u);
    EXPECT_EQ(probe.linkItems.at(1).kind, TclLink);
    EXPECT_EQ(gRaw(probe.linkItems.at(1).text2), "d");
}

TEST(ProbeText, ProbeFileBytesCarryByteOrderMarkAndCrLf)
{
    TProbe probe;
    probe.name = "M1";
    probe.context = "TOP";
    probe.target = ProbeTargetLayout;
    probe.kind = ProbeDevice;
    // The file form is the text form with a UTF-8 byte order mark in front and each LF turned into
    // CR LF, including that of the empty payload line.
    const std::string bytes = gProbeFileBytes(probe);
    EXPECT_EQ(bytes,
              "\xEF\xBB\xBFM1\r\nTOP\r\n<case>\r\n<allownewprocess>\r\ntargetlayout\r\nprobedevice\r\n\r\n");
    TProbe read;
    ASSERT_TRUE(gParseProbeFileBytes(bytes, read));
    // The name must come back without the byte order mark that precedes it in the file.
    EXPECT_EQ(gRaw(read.name), "M1");
    EXPECT_EQ(read.kind, ProbeDevice);
    // Empty content is reported as a failure, not read as a default probe.
    EXPECT_FALSE(gParseProbeFileBytes("", read));
}

} // namespace
