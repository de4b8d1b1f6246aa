// The fixed-text builders: file-dialog filters, version and class-id identifiers, name
// suffixes, the language-list test, the file-name character check, and the English-only
// language source used until the window application registers its own.
#include "util/TextBuilders.h"

#include "strings/Format.h"
#include "strings/Translate.h"
#include "strings/Utf8Search.h"
#include "util/SystemInfo.h"

#include <atomic>
#include <cstring>

namespace
{

// Pattern pieces of the setup pages' filters; the leading blank is part of each.
constexpr char kPatternSpiceVerilog[] = " (*.sp*,*.cir,*.v*,*.cdl)|*.sp*;*.cir;*.v*;*.cdl|";
// NOTE: the blank after the semicolon is in the pattern list the dialog reads, as users
// of the flat-netlist and output dialogs have always had it.
constexpr char kPatternSpiceCircuit[] = " (*.sp*,*.cir)|*.sp*; *.cir|";
constexpr char kPatternNet[] = " (*.net)|*.net|";
constexpr char kPatternOutput[] = " (*.out; *.zmc)|*.out; *.zmc|";
constexpr char kPatternAll[] = " (*.*)|*.*||";

// Pattern pieces of the Open filter; its format puts the blank in front of them.
constexpr char kOpenPatternVdb[] = "(*.vdb)|*.vdb|";
constexpr char kOpenPatternSpice[] = "(*.sp*,*.cir;*.cdl)|*.sp*;*.cir;*.cdl|";
constexpr char kOpenPatternNet[] = "(*.net)|*.net|";
constexpr char kOpenPatternOut[] = "(*.out)|*.out|";
constexpr char kOpenPatternPre[] = "(*.pre)|*.pre|";
constexpr char kOpenPatternElm[] = "(*.elm)|*.elm|";
constexpr char kOpenPatternLst[] = "(*.lst)|*.lst|";
constexpr char kOpenPatternTxt[] = "(*.txt)|*.txt|";
constexpr char kOpenPatternBat[] = "(*.bat)|*.bat|";
constexpr char kOpenPatternAll[] = "(*.*)|*.*||";

// Descriptions of the Open filter.
constexpr char16_t kTextVerificationDatabaseFiles[] = u"__$$Translatable$$_Verification Database Files";
constexpr char16_t kTextSpiceFiles[] = u"__$$Translatable$$_Spice Files";
constexpr char16_t kTextOutputFiles[] = u"__$$Translatable$$_Output Files";
constexpr char16_t kTextPrematchFiles[] = u"__$$Translatable$$_Prematch Files";
constexpr char16_t kTextElementDescriptionFiles[] = u"__$$Translatable$$_Element Description Files";
constexpr char16_t kTextElementList[] = u"__$$Translatable$$_Element List";
constexpr char16_t kTextTextFiles[] = u"__$$Translatable$$_Text Files";
constexpr char16_t kTextBatchFiles[] = u"__$$Translatable$$_Batch Files";

// The refusal of a file name with an invalid character.
constexpr char16_t kTextInvalidCharacterFound[] =
    u"__$$Translatable$$_Invalid character found in filename.\n\n";
constexpr char16_t kTextAvoidCharacters[] =
    u"__$$Translatable$$_Please avoid using the following characters:";

// The source of a program without translations: one language, English.
class TEnglishOnlySource : public ILanguageSource
{
public:
    CStringW GetLanguage() override { return CStringW(kEnglishLanguage); }
    void EnumerateLanguages(const CStringU&, TLanguageMap& languages) override
    {
        const CStringIU english{CStringU(kEnglishLanguage)};
        languages.emplace(english, english);
    }
    CStringW Translate(const char16_t* literal) override { return gTranslate(literal); }
};

TEnglishOnlySource gEnglishOnly;
std::atomic<ILanguageSource*> gLanguageSource{nullptr};

CStringW gTranslated(const char16_t* literal)
{
    return gGetLanguageSource().Translate(literal);
}

} // namespace

// ---- the user-interface language ----

void gSetLanguageSource(ILanguageSource* source)
{
    gLanguageSource.store(source);
}

ILanguageSource& gGetLanguageSource()
{
    ILanguageSource* source = gLanguageSource.load();
    return source ? *source : gEnglishOnly;
}

bool gLanguageMapContains(const TLanguageMap& languages, const CStringW& language)
{
    CStringU key;
    key.SetFromWide(language);
    // The first key that does not order before the search key; it is the language when the
    // search key does not order before it either.
    const auto candidate = languages.lower_bound(CStringIU(key));
    return candidate != languages.end() && gUtf8CompareNoCase(key.GetUtf8(), candidate->first.GetUtf8()) >= 0;
}

// ---- filters of the setup pages and the results window ----

CStringA gFormatRaw_FilterSpiceNet(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                   const CStringW& d3)
{
    return gFormatRaw(format, d1, kPatternSpiceVerilog, d2, kPatternNet, d3, kPatternAll);
}

CStringU gFormat_FilterSpiceNet(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                const CStringW& d3)
{
    return gMarkFormatted(gFormatRaw_FilterSpiceNet(format, d1, d2, d3));
}

CStringW gFormatWide_FilterSpiceNet(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                    const CStringW& d3)
{
    return gFormat_FilterSpiceNet(format, d1, d2, d3).ToWide();
}

CStringA gFormatRaw_FilterPre(const CStringU& format, const CStringW& d1, const char* pattern,
                              const CStringW& d2)
{
    return gFormatRaw(format, d1, pattern, d2, kPatternAll);
}

CStringU gFormat_FilterPre(const CStringU& format, const CStringW& d1, const char* pattern,
                           const CStringW& d2)
{
    return gMarkFormatted(gFormatRaw_FilterPre(format, d1, pattern, d2));
}

CStringW gFormatWide_FilterPre(const CStringU& format, const CStringW& d1, const char* pattern,
                               const CStringW& d2)
{
    return gFormat_FilterPre(format, d1, pattern, d2).ToWide();
}

CStringA gFormatRaw_FilterOutput(const CStringU& format, const CStringW& d1, const CStringW& d2)
{
    return gFormatRaw(format, d1, kPatternOutput, d2, kPatternAll);
}

CStringU gFormat_FilterOutput(const CStringU& format, const CStringW& d1, const CStringW& d2)
{
    return gMarkFormatted(gFormatRaw_FilterOutput(format, d1, d2));
}

CStringW gFormatWide_FilterOutput(const CStringU& format, const CStringW& d1, const CStringW& d2)
{
    return gFormat_FilterOutput(format, d1, d2).ToWide();
}

CStringA gFormatRaw_FilterSpiceNet2(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                    const CStringW& d3)
{
    return gFormatRaw(format, d1, kPatternSpiceCircuit, d2, kPatternNet, d3, kPatternAll);
}

CStringU gFormat_FilterSpiceNet2(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                 const CStringW& d3)
{
    return gMarkFormatted(gFormatRaw_FilterSpiceNet2(format, d1, d2, d3));
}

CStringW gFormatWide_FilterSpiceNet2(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                     const CStringW& d3)
{
    return gFormat_FilterSpiceNet2(format, d1, d2, d3).ToWide();
}

// ---- the Open command's filter ----

CStringA gFormatRaw_FileFilters2(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                 const CStringW& d3, const CStringW& d4, const CStringW& d5)
{
    return gFormatRaw(format, d1, kOpenPatternVdb, d2, kOpenPatternSpice, d3, kOpenPatternNet, d4,
                      kOpenPatternOut, d5, kOpenPatternPre);
}

CStringU gFormat_FileFilters2(const CStringU& format, const CStringW& d1, const CStringW& d2,
                              const CStringW& d3, const CStringW& d4, const CStringW& d5)
{
    return gMarkFormatted(gFormatRaw_FileFilters2(format, d1, d2, d3, d4, d5));
}

CStringW gFormatWide_FileFilters2(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                  const CStringW& d3, const CStringW& d4, const CStringW& d5)
{
    return gFormat_FileFilters2(format, d1, d2, d3, d4, d5).ToWide();
}

CStringA gFormatRaw_FileFilters1(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                 const CStringW& d3, const CStringW& d4, const CStringW& d5)
{
    return gFormatRaw(format, d1, kOpenPatternElm, d2, kOpenPatternLst, d3, kOpenPatternTxt, d4,
                      kOpenPatternBat, d5, kOpenPatternAll);
}

CStringU gFormat_FileFilters1(const CStringU& format, const CStringW& d1, const CStringW& d2,
                              const CStringW& d3, const CStringW& d4, const CStringW& d5)
{
    return gMarkFormatted(gFormatRaw_FileFilters1(format, d1, d2, d3, d4, d5));
}

CStringW gFormatWide_FileFilters1(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                  const CStringW& d3, const CStringW& d4, const CStringW& d5)
{
    return gFormat_FileFilters1(format, d1, d2, d3, d4, d5).ToWide();
}

CStringW gBuildOpenFileFilter()
{
    const CStringU format(kOpenFilterFormat);
    // NOTE: each half is marked before it is widened, so a translation with non-ASCII
    // characters arrives intact rather than widened byte by byte.
    return gFormatWide_FileFilters2(format, gTranslated(kTextVerificationDatabaseFiles),
                                    gTranslated(kTextSpiceFiles), gTranslated(kTextNetlistFiles),
                                    gTranslated(kTextOutputFiles), gTranslated(kTextPrematchFiles)) +
           gFormatWide_FileFilters1(format, gTranslated(kTextElementDescriptionFiles),
                                    gTranslated(kTextElementList), gTranslated(kTextTextFiles),
                                    gTranslated(kTextBatchFiles), gTranslated(kTextAllFiles));
}

const CStringW& gGetOpenFileFilter()
{
    static const CStringW filter = gBuildOpenFileFilter();
    return filter;
}

// ---- version-stamped texts ----

CStringU gFormat_sVersion(const CStringU& format)
{
    return gFormat(format, gGetVersionString());
}

CStringA gFormatRaw_sVersion(const CStringU& format)
{
    return gFormatRaw(format, gGetVersionString());
}

CStringW gFormatWide_wClsid(const CStringU& format)
{
    return gFormatWide(format, kComClassId);
}

CStringU gFormat_wClsid(const CStringU& format)
{
    return gFormat(format, kComClassId);
}

CStringA gFormatRaw_wClsid(const CStringU& format)
{
    return gFormatRaw(format, kComClassId);
}

// ---- fixed suffixes ----

CStringU gAppendFlatSuffix(const CStringU& name)
{
    return name + "_flat.";
}

CStringU gAppendParen2(const CStringU& name)
{
    return name + "(2)";
}

CStringU gFormatPairHeader(const CStringU& label)
{
    return label + " %-24s  <==>  %-30s\n";
}

// ---- file-name characters ----

TInvalidFileNameChars::TInvalidFileNameChars() : start(&set, 0)
{
    set.SetFromWide(kInvalidFileNameChars);
}

TInvalidFileNameChars::TInvalidFileNameChars(const TInvalidFileNameChars& other)
    : start(&set, other.start.GetPosition()), set(other.set)
{
}

TInvalidFileNameChars& TInvalidFileNameChars::operator=(const TInvalidFileNameChars& other)
{
    // NOTE: the iterator is re-pointed at this object's own set; copying it as it stands
    // would leave it on the other object's set, which may be gone.
    set = other.set;
    start = TUtf8Iter(&set, other.start.GetPosition());
    return *this;
}

TInvalidFileNameChars gInvalidFileNameCharList()
{
    return TInvalidFileNameChars();
}

bool gHasInvalidFileNameChar(const CStringU& name)
{
    return name.FindWide(kInvalidFileNameChars, name.Begin()) != name.End();
}

bool gHasInvalidFileNameChar(const CStringW& name)
{
    return name.find_first_of(kInvalidFileNameChars) != CStringW::npos;
}

CStringW gGetInvalidFileNameMessage()
{
    CStringW message = gTranslated(kTextInvalidCharacterFound);
    message += gTranslated(kTextAvoidCharacters);
    for (const char* c = kInvalidFileNameCharsShown; *c; ++c)
        message += static_cast<char16_t>(*c);
    return message;
}

// ---- further small texts ----

bool gCopyBuildDate(char* buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return false;
    const char* date = gBuildInfo.buildDate;
    const std::size_t length = std::strlen(date);
    // NOTE: a date that does not fit is not cut; a cut date would read as another date.
    if (length >= size)
    {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, date, length + 1);
    return true;
}

CStringU gRectText(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    // NOTE: the differences are taken in unsigned arithmetic, which wraps where a signed
    // difference of far-apart edges would overflow.
    const std::uint32_t width = static_cast<std::uint32_t>(right) - static_cast<std::uint32_t>(left);
    const std::uint32_t height = static_cast<std::uint32_t>(bottom) - static_cast<std::uint32_t>(top);
    return CStringU(gFormatRaw("(%d, %d, %d, %d w=%u h=%u)", left, top, right, bottom, width, height));
}
