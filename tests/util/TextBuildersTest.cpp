// The fixed-text builders: the exact filter texts in English and in a translation with
// non-ASCII characters, the Open filter's language kept from its first use, the version
// and class-id identifiers, proposed file names, the language-list test, the file-name
// character check and the small texts beside them.
#include "util/TextBuilders.h"

#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/SystemInfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace
{

// "All Files" and "Netlist Files" in Japanese.
constexpr char16_t kJapaneseAllFiles[] = u"\u3059\u3079\u3066\u306E\u30D5\u30A1\u30A4\u30EB";
constexpr char16_t kJapaneseNetlistFiles[] = u"\u30CD\u30C3\u30C8\u30EA\u30B9\u30C8";
// Serves as the language's own name in the list and, in the filter tests, as a description outside
// ASCII.
constexpr char16_t kJapaneseName[] = u"\u65E5\u672C\u8A9E";

// A Japanese user interface with two translated texts; the others stay English.
class TJapaneseSource : public ILanguageSource
{
public:
    CStringW GetLanguage() override { return u"Japanese"; }
    // The folder is ignored. The key is the language's English name, the value its name in the
    // language itself.
    void EnumerateLanguages(const CStringU&, TLanguageMap& languages) override
    {
        languages.emplace(CStringU(u"English"), CStringU(u"English"));
        languages.emplace(CStringU(u"Japanese"), CStringU(kJapaneseName));
    }
    // Compares the whole text, so a longer description that merely contains one of the two phrases
    // would pass through in English.
    CStringW Translate(const char16_t* literal) override
    {
        const CStringW english = gTranslate(literal);
        if (english == u"All Files")
            return kJapaneseAllFiles;
        if (english == u"Netlist Files")
            return kJapaneseNetlistFiles;
        return english;
    }
};

// Switches the user interface to Japanese for the scope's life.
class TJapaneseScope
{
public:
    // Registers the address of a member, so the scope object must stay in place and outlive each
    // use of the source.
    TJapaneseScope() { gSetLanguageSource(&m_source); }
    // Runs before m_source is destroyed, so the registered pointer never outlives the object.
    // Passing nullptr brings back English, not a source registered earlier, so these scopes must
    // not be nested.
    ~TJapaneseScope() { gSetLanguageSource(nullptr); }

private:
    TJapaneseSource m_source;
};

// Asks the source registered at the moment of the call, so the same line gives English outside a
// TJapaneseScope and Japanese inside one.
CStringW gUi(const char16_t* literal)
{
    return gGetLanguageSource().Translate(literal);
}

// Two halves joined: the first five entries come from the FileFilters2 builder and end in a single
// '|', the last five come from FileFilters1 and end in the closing '||'.
const char16_t kEnglishOpenFilter[] =
    u"Verification Database Files (*.vdb)|*.vdb|Spice Files (*.sp*,*.cir;*.cdl)|*.sp*;*.cir;*.cdl|"
    u"Netlist Files (*.net)|*.net|Output Files (*.out)|*.out|Prematch Files (*.pre)|*.pre|"
    u"Element Description Files (*.elm)|*.elm|Element List (*.lst)|*.lst|Text Files (*.txt)|*.txt|"
    u"Batch Files (*.bat)|*.bat|All Files (*.*)|*.*||";

// The three forms of one setup-page filter, built with the current translations.
struct TFilterForms
{
    CStringA raw;
    CStringU text;
    CStringW wide;
};

struct TFilterCase
{
    const char* name;
    // A function and not a finished text, so the translations are looked up when the test calls
    // it, after a language scope has begun.
    std::function<TFilterForms()> build;
    const char16_t* english;
};

// Holds one row for each setup filter. The English text is the expected result as it stands, and
// the base from which gInJapanese derives the Japanese one.
std::vector<TFilterCase> gSetupFilterCases()
{
    // The lambdas capture these by value, since both locals are gone by the time a test calls
    // build.
    const CStringU two(kFilterFormatTwo);
    const CStringU three(kFilterFormatThree);
    return {
        {"input netlists",
         [=]
         {
             const CStringW d1 = gUi(kTextSpiceVerilogFiles), d2 = gUi(kTextNetlistFiles),
                            d3 = gUi(kTextAllFiles);
             // The three builders get the same format and descriptions, so a difference between
             // the results can come just from the form.
             return TFilterForms{gFormatRaw_FilterSpiceNet(three, d1, d2, d3),
                                 gFormat_FilterSpiceNet(three, d1, d2, d3),
                                 gFormatWide_FilterSpiceNet(three, d1, d2, d3)};
         },
         u"Spice & Verilog Files (*.sp*,*.cir,*.v*,*.cdl)|*.sp*;*.cir;*.v*;*.cdl|Netlist Files (*.net)|*.net|"
         u"All Files (*.*)|*.*||"},
        {"prematch",
         [=]
         {
             const CStringW d1 = gUi(kTextZmcPrematchFiles), d2 = gUi(kTextAllFiles);
             // This builder takes its first pattern as an argument and so serves three rows: .pre
             // here, .elm and .lst below. The "All Files" pattern is not passed in.
             return TFilterForms{gFormatRaw_FilterPre(two, d1, kFilterPatternPre, d2),
                                 gFormat_FilterPre(two, d1, kFilterPatternPre, d2),
                                 gFormatWide_FilterPre(two, d1, kFilterPatternPre, d2)};
         },
         u"ZMC Prematch Files (*.pre)|*.pre|All Files (*.*)|*.*||"},
        {"element descriptions",
         [=]
         {
             const CStringW d1 = gUi(kTextZmcElementDescriptionFiles), d2 = gUi(kTextAllFiles);
             return TFilterForms{gFormatRaw_FilterPre(two, d1, kFilterPatternElm, d2),
                                 gFormat_FilterPre(two, d1, kFilterPatternElm, d2),
                                 gFormatWide_FilterPre(two, d1, kFilterPatternElm, d2)};
         },
         u"ZMC Element Description Files (*.elm)|*.elm|All Files (*.*)|*.*||"},
        {"element lists",
         [=]
         {
             const CStringW d1 = gUi(kTextZmcElementList), d2 = gUi(kTextAllFiles);
             return TFilterForms{gFormatRaw_FilterPre(two, d1, kFilterPatternLst, d2),
                                 gFormat_FilterPre(two, d1, kFilterPatternLst, d2),
                                 gFormatWide_FilterPre(two, d1, kFilterPatternLst, d2)};
         },
         u"ZMC Element List (*.lst)|*.lst|All Files (*.*)|*.*||"},
        {"output",
         [=]
         {
             const CStringW d1 = gUi(kTextZmcOutputFiles), d2 = gUi(kTextAllFiles);
             // Takes descriptions alone: the pattern for .out and .zmc comes from the builder,
             // with a blank after the semicolon that the expected text keeps.
             return TFilterForms{gFormatRaw_FilterOutput(two, d1, d2), gFormat_FilterOutput(two, d1, d2),
                                 gFormatWide_FilterOutput(two, d1, d2)};
         },
         u"ZMC Output Files (*.out; *.zmc)|*.out; *.zmc|All Files (*.*)|*.*||"},
        {"flat netlists",
         [=]
         {
             const CStringW d1 = gUi(kTextSpiceCircuitFiles), d2 = gUi(kTextNetlistFiles),
                            d3 = gUi(kTextAllFiles);
             // Not the same as the builder for the input netlists: the first entry has no .v and
             // .cdl patterns, and a blank follows its semicolon.
             return TFilterForms{gFormatRaw_FilterSpiceNet2(three, d1, d2, d3),
                                 gFormat_FilterSpiceNet2(three, d1, d2, d3),
                                 gFormatWide_FilterSpiceNet2(three, d1, d2, d3)};
         },
         u"Spice & Circuit Files (*.sp*,*.cir)|*.sp*; *.cir|Netlist Files (*.net)|*.net|All Files "
         u"(*.*)|*.*||"},
    };
}

// The text with every English description that the Japanese source translates replaced.
CStringW gInJapanese(CStringW text)
{
    // The same two phrases that TJapaneseSource translates; a phrase added there has to be added
    // here too. Replacing parts of the text matches the source's whole-text comparison because, in
    // these filters, both phrases stand as complete descriptions.
    const std::pair<CStringW, CStringW> words[] = {{u"All Files", kJapaneseAllFiles},
                                                   {u"Netlist Files", kJapaneseNetlistFiles}};
    for (const auto& [english, japanese] : words)
        for (std::size_t at = text.find(english); at != CStringW::npos; at = text.find(english, at))
        {
            text.replace(at, english.size(), japanese);
            // Goes on behind the inserted text, so a replacement is never searched again and the
            // loop ends.
            at += japanese.size();
        }
    return text;
}

} // namespace

// ---- filters ----

TEST(TextBuilders, SetupFiltersInEnglishAreExact)
{
    // A precondition of the exact texts below: no source from another test may still be
    // registered.
    EXPECT_EQ(gGetLanguageSource().GetLanguage(), CStringW(u"English"));
    for (const TFilterCase& c : gSetupFilterCases())
    {
        SCOPED_TRACE(c.name);
        const TFilterForms forms = c.build();
        EXPECT_EQ(forms.wide, CStringW(c.english));
        // Plain ASCII text carries no UTF-8 marker, which is why the raw form can be compared with
        // the stored bytes further down.
        EXPECT_TRUE(forms.text.IsPlain());
        EXPECT_EQ(forms.text.ToWide(), forms.wide);
        EXPECT_EQ(forms.raw, forms.text.Stored());
    }
}

TEST(TextBuilders, SetupFiltersCarryANonAsciiTranslationIntact)
{
    // Has to exist before build runs, because that is when the descriptions are translated.
    TJapaneseScope japanese;
    for (const TFilterCase& c : gSetupFilterCases())
    {
        SCOPED_TRACE(c.name);
        const TFilterForms forms = c.build();
        EXPECT_EQ(forms.wide, gInJapanese(c.english));
        // Holds for each row, since every setup filter ends with the translated "All Files" entry
        // and so contains characters outside ASCII.
        EXPECT_TRUE(forms.text.IsUtf8()) << "the intermediate text is marked UTF-8";
        EXPECT_EQ(forms.text.ToWide(), forms.wide);
        // The raw form is the same UTF-8 bytes, without a marker.
        EXPECT_EQ(forms.raw, forms.text.GetRaw());
    }
}

TEST(TextBuilders, OpenFilterInEnglishIsExact)
{
    // Uses the function that builds afresh, not the cached getter, so the result does not depend
    // on an earlier first use.
    EXPECT_EQ(gBuildOpenFileFilter(), CStringW(kEnglishOpenFilter));
    // The halves on their own, in their three forms.
    const CStringU format(kOpenFilterFormat);
    // One-letter descriptions show at which entry each argument lands.
    const CStringA second = gFormatRaw_FileFilters1(format, u"E", u"L", u"T", u"B", u"A");
    EXPECT_EQ(second, "E (*.elm)|*.elm|L (*.lst)|*.lst|T (*.txt)|*.txt|B (*.bat)|*.bat|A (*.*)|*.*||");
    EXPECT_EQ(gFormat_FileFilters1(format, u"E", u"L", u"T", u"B", u"A").Stored(), second);
    // Ends in a single '|', because the other half is appended directly to it.
    EXPECT_EQ(gFormatWide_FileFilters2(format, u"V", u"S", u"N", u"O", u"P"),
              CStringW(u"V (*.vdb)|*.vdb|S (*.sp*,*.cir;*.cdl)|*.sp*;*.cir;*.cdl|N (*.net)|*.net|"
                       u"O (*.out)|*.out|P (*.pre)|*.pre|"));
    // One description outside ASCII among five is enough to mark the whole text as UTF-8. The raw
    // builder gives the same bytes without the marker.
    const CStringU marked = gFormat_FileFilters2(format, kJapaneseName, u"S", u"N", u"O", u"P");
    EXPECT_TRUE(marked.IsUtf8());
    EXPECT_EQ(gFormatRaw_FileFilters2(format, kJapaneseName, u"S", u"N", u"O", u"P"), marked.GetRaw());
}

TEST(TextBuilders, OpenFilterKeepsTheLanguageOfItsFirstUse)
{
    // The first call in the process fixes the text, so it must happen while English is active. A
    // test that ran earlier and called this getter inside a TJapaneseScope would make the
    // comparison below fail.
    const CStringW& first = gGetOpenFileFilter();
    EXPECT_EQ(first, CStringW(kEnglishOpenFilter));

    TJapaneseScope japanese;
    const CStringW japaneseFilter = gBuildOpenFileFilter();
    EXPECT_EQ(japaneseFilter, gInJapanese(kEnglishOpenFilter));
    EXPECT_EQ(gGetOpenFileFilter(), CStringW(kEnglishOpenFilter));
    // The same object comes back after the switch, so a reference taken earlier stays valid and
    // its text unchanged.
    EXPECT_EQ(&gGetOpenFileFilter(), &first);
    // The setup pages build theirs at each use, so the switch reaches them.
    const CStringW output =
        gFormatWide_FilterOutput(kFilterFormatTwo, gUi(kTextZmcOutputFiles), gUi(kTextAllFiles));
    EXPECT_NE(output.find(kJapaneseAllFiles), CStringW::npos);
}

// With a null pattern, "Pre" runs straight into "All": the brackets and separators of the first
// entry belong to the pattern and disappear with it.
TEST(TextBuilders, FilterBuildersCopyWhatTheyAreGiven)
{
    // A missing pattern is an empty piece; a '|' inside a description is not checked.
    EXPECT_EQ(gFormatWide_FilterPre(kFilterFormatTwo, u"Pre", nullptr, u"All"),
              CStringW(u"PreAll (*.*)|*.*||"));
    // The extra '|' goes into the result as it is and shifts the pairs of description and pattern
    // behind it, so a caller must keep it out of its descriptions.
    EXPECT_EQ(gFormatWide_FilterOutput(kFilterFormatTwo, u"a|b", u"All"),
              CStringW(u"a|b (*.out; *.zmc)|*.out; *.zmc|All (*.*)|*.*||"));
}

// ---- identifiers ----

TEST(TextBuilders, VersionAndClassIdIdentifiers)
{
    const CStringU userModelId = gFormat_sVersion("QuenbyEDA.ZMC.%s");
    EXPECT_EQ(userModelId.Stored(), "QuenbyEDA.ZMC.2019.2");
    // The text around the placeholder is kept as given, including a leading blank.
    EXPECT_EQ(gFormat_sVersion(" %s").Stored(), " 2019.2");
    EXPECT_EQ(gFormatRaw_sVersion("QuenbyEDA.ZMC.%s"), "QuenbyEDA.ZMC.2019.2");

    const CStringU keyFormat("Software\\Classes\\CLSID\\%s\\LocalServer32");
    const char16_t key[] = u"Software\\Classes\\CLSID\\{2E8295B1-0A17-4EBE-B069-E6E1300C7077}\\LocalServer32";
    // The class id is inserted with its braces, so the format must not supply them.
    EXPECT_EQ(gFormatWide_wClsid(keyFormat), CStringW(key));
    EXPECT_EQ(gFormat_wClsid(keyFormat).ToWide(), CStringW(key));
    EXPECT_EQ(gFormatRaw_wClsid(keyFormat), CStringU(key).Stored());
}

// ---- proposed names and the header format ----

TEST(TextBuilders, SuffixesKeepTheNamesMarking)
{
    // Marker byte 0x80, then "ab" and a two-byte character. The literal is split because a hex
    // escape takes in every hex digit that follows, and a and b are hex digits.
    const CStringU markedName(std::string("\x80"
                                          "ab\xC3\xA9"));
    // UTF-8 bytes without the marker: the suffix must not add one.
    const CStringU unmarkedName(std::string("\xC3\xA9t\xC3\xA9"));
    const struct
    {
        const char* name;
        CStringU result;
        std::string stored;
    } cases[] = {
        {"flat of top", gAppendFlatSuffix(CStringU("top")), "top_flat."},
        {"flat of empty", gAppendFlatSuffix(CStringU()), "_flat."},
        {"flat of marked", gAppendFlatSuffix(markedName),
         "\x80"
         "ab\xC3\xA9_flat."},
        {"flat of unmarked UTF-8", gAppendFlatSuffix(unmarkedName), "\xC3\xA9t\xC3\xA9_flat."},
        {"(2) of a title", gAppendParen2(CStringU("/work/top_flat")), "/work/top_flat(2)"},
        {"(2) of marked", gAppendParen2(markedName),
         "\x80"
         "ab\xC3\xA9(2)"},
    };
    // Compares Stored(), which includes the marker, so a marker lost, doubled or moved from the
    // front would show.
    for (const auto& c : cases)
        EXPECT_EQ(c.result.Stored(), c.stored) << c.name;
}

TEST(TextBuilders, PairHeaderIsAFormatForTwoPaths)
{
    const CStringU header = gFormatPairHeader(CStringU("File:"));
    // The result is itself a format: the label is filled in, while the two conversions stay for
    // the caller's paths.
    EXPECT_EQ(header.Stored(), "File: %-24s  <==>  %-30s\n");
    const CStringU line = gFormat(header, "lay.sp", "sch.sp");
    // Both paths have 6 characters, so the left-aligned fields of 24 and 30 add 18 and 24 blanks.
    EXPECT_EQ(line.Stored(),
              "File: lay.sp" + std::string(18, ' ') + "  <==>  sch.sp" + std::string(24, ' ') + "\n");
}

// ---- languages ----

TEST(TextBuilders, LanguageListIsSearchedIgnoringCase)
{
    TLanguageMap languages;
    // An empty list contains nothing, not even the empty text.
    EXPECT_FALSE(gLanguageMapContains(languages, u"Japanese"));
    EXPECT_FALSE(gLanguageMapContains(languages, u""));

    languages.emplace(CStringU(u"Japanese"), CStringU(kJapaneseName));
    // The whole name has to match: a shorter "Japan" and a longer "Japanesex" are both refused.
    const struct
    {
        const char16_t* language;
        bool contained;
    } onlyJapanese[] = {{u"Japanese", true}, {u"japanese", true},   {u"JAPANESE", true},
                        {u"Japan", false},   {u"Japanesex", false}, {u"", false}};
    for (const auto& c : onlyJapanese)
        EXPECT_EQ(gLanguageMapContains(languages, c.language), c.contained) << CStringU(c.language).GetRaw();

    languages.emplace(CStringU(u"English"), CStringU(u"English"));
    languages.emplace(CStringU(u"Fran\u00E7ais"), CStringU(u"Fran\u00E7ais"));
    languages.emplace(CStringU(u"German"), CStringU(u"Deutsch"));
    EXPECT_TRUE(gLanguageMapContains(languages, u"german"));
    EXPECT_TRUE(gLanguageMapContains(languages, u"ENGLISH"));
    // The capital letter differs from the listed one outside ASCII, so folding just A to Z would
    // not find it.
    EXPECT_TRUE(gLanguageMapContains(languages, u"FRAN\u00C7AIS"));
    // The entry is listed as "Français", and the search does not translate names.
    EXPECT_FALSE(gLanguageMapContains(languages, u"French"));
    EXPECT_FALSE(gLanguageMapContains(languages, u"Zulu"));
}

TEST(TextBuilders, LanguageSourceIsEnglishUntilOneIsRegistered)
{
    TLanguageMap languages;
    gGetLanguageSource().EnumerateLanguages(CStringU("/opt/zmc/lang"), languages);
    EXPECT_EQ(gGetLanguageSource().GetLanguage(), CStringW(kEnglishLanguage));
    EXPECT_TRUE(gLanguageMapContains(languages, gGetLanguageSource().GetLanguage()));
    // The default source lists English and nothing else.
    EXPECT_EQ(languages.size(), 1u);
    {
        // The inner block ends the scope, so the check after it already sees the default source
        // again.
        TJapaneseScope japanese;
        EXPECT_EQ(gGetLanguageSource().GetLanguage(), CStringW(u"Japanese"));
        EXPECT_EQ(gUi(kTextAllFiles), CStringW(kJapaneseAllFiles));
    }
    EXPECT_EQ(gUi(kTextAllFiles), CStringW(u"All Files"));
}

// ---- file-name characters ----

TEST(TextBuilders, FileNameCharacterCheckTestsSingleCharacters)
{
    // One of the four characters is enough, whether at the start, in the middle or at the end.
    // Blank, backslash and brackets pass, and so does an empty name.
    const struct
    {
        const char16_t* name;
        bool refused;
    } cases[] = {
        {u"abc#def", true},
        {u"%start", true},
        {u"end;", true},
        {u"dir/name", true},
        {u"#%;/", true},
        {u"t\u00E9st#", true},
        {u"a_b-c(1)2", false},
        {u"", false},
        {u"with blank", false},
        {u"back\\slash", false},
        {u"t\u00E9st", false},
        {u"\u540D\u524D", false},
        {u"\U0001F600", false},
        // The full-width forms of the four characters are other characters.
        {u"\uFF03\uFF05\uFF1B\uFF0F", false},
    };
    for (const auto& c : cases)
    {
        const CStringU name(c.name);
        SCOPED_TRACE(name.GetRaw());
        // Checks the CStringU overload, and the next line the wide one; both must agree, also
        // where a character takes several bytes or, as U+1F600 does, two UTF-16 units.
        EXPECT_EQ(gHasInvalidFileNameChar(name), c.refused);
        EXPECT_EQ(gHasInvalidFileNameChar(CStringW(c.name)), c.refused);
    }
    EXPECT_EQ(gGetInvalidFileNameMessage(),
              CStringW(u"Invalid character found in filename.\n\nPlease avoid using the following "
                       u"characters:\n\n\t  ' # % ; / '"));
}

TEST(TextBuilders, CopiedCharListIteratorPointsAtItsOwnSet)
{
    // The struct holds a text and an iterator that points to it. A plain member-by-member copy
    // would leave the iterator on the source's text, so copying has to aim it at the new object's
    // own set.
    TInvalidFileNameChars list = gInvalidFileNameCharList();
    EXPECT_EQ(list.set.Stored(), "#%;/");
    EXPECT_EQ(list.start.GetString(), &list.set);
    EXPECT_EQ(list.start.GetPosition(), 0);

    // Declared outside the block so that it outlives the object it is assigned from.
    TInvalidFileNameChars assigned;
    {
        const TInvalidFileNameChars original = gInvalidFileNameCharList();
        const TInvalidFileNameChars copy(original);
        EXPECT_EQ(copy.start.GetString(), &copy.set);
        assigned = original;
    }
    // The original is gone; the assigned copy reads its own set.
    EXPECT_EQ(assigned.start.GetString(), &assigned.set);
    // Reads through the iterator, which would touch a destroyed text if the assignment had kept
    // the original's pointer.
    EXPECT_EQ(assigned.start.Current(), u'#');
}

// ---- further small texts ----

TEST(TextBuilders, BuildDateIsNotCutOrOverrunInASmallBuffer)
{
    char buffer[20];
    ASSERT_TRUE(gCopyBuildDate(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, gBuildInfo.buildDate);
    EXPECT_EQ(std::strlen(buffer), 11u);

    // The tightest size that works: 11 characters and the terminator.
    char exact[12];
    EXPECT_TRUE(gCopyBuildDate(exact, sizeof exact));
    EXPECT_STREQ(exact, gBuildInfo.buildDate);

    char small[16];
    std::memset(small, 'x', sizeof small);
    // States one byte less than needed while the array really has 16, so a write beyond the stated
    // size lands on an 'x' and is noticed.
    EXPECT_FALSE(gCopyBuildDate(small, 11));
    // A date that does not fit is not shortened: the buffer becomes an empty text and the result
    // is false.
    EXPECT_EQ(small[0], '\0');
    EXPECT_EQ(std::string(small + 1, 15), std::string(15, 'x')) << "nothing written past the terminator";
    // Size 0 leaves no room even for a terminator, and a null buffer is refused whatever its size.
    EXPECT_FALSE(gCopyBuildDate(small, 0));
    EXPECT_FALSE(gCopyBuildDate(nullptr, 20));
}

TEST(TextBuilders, RectTextExtremeEdgesDoNotOverflow)
{
    // Width and height are unsigned 32-bit differences. From 10 to 0 the width wraps to 4294967296
    // - 10 = 4294967286, and from INT_MIN to INT_MAX it is 4294967295, which a signed 32-bit
    // subtraction could not hold.
    const struct
    {
        std::int32_t left, top, right, bottom;
        const char* text;
    } cases[] = {
        {10, 20, 110, 70, "(10, 20, 110, 70 w=100 h=50)"},
        {-5, -5, 5, 5, "(-5, -5, 5, 5 w=10 h=10)"},
        {10, 0, 0, 0, "(10, 0, 0, 0 w=4294967286 h=0)"},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX,
         "(-2147483648, -2147483648, 2147483647, 2147483647 w=4294967295 h=4294967295)"},
    };
    for (const auto& c : cases)
    {
        const CStringU text = gRectText(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(text.Stored(), c.text);
        EXPECT_TRUE(text.IsPlain());
    }
}
