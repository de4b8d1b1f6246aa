// Fixed texts that the user-facing parts of the system share: the filter lists of the file
// dialogs, the identifiers that carry the product version and the COM class id, the
// suffixes of proposed file names, the header format of the matching-results file, the
// test whether a user-interface language is installed, and the characters a file name may
// not contain.
//
// Display words are never written into the builders: the caller translates them and passes
// the result. Only the Open command's filter translates its own descriptions, once, through
// the language source below; the setup pages and the results window build their filters
// afresh at every use, so a language switch reaches them and not the Open filter.
//
// Filter texts follow the file dialog's format: entries of a description, '|', a pattern
// list separated by ';' and '|', the whole ending with one more '|'. Every builder is one
// call of the message format (strings/Format.h) or one concatenation, linear in its text,
// and returns a new string; none keeps state except gGetOpenFileFilter.
#pragma once

#include "strings/CStringU.h"

#include <cstddef>
#include <cstdint>
#include <map>

// ---- the user-interface language ----

// Installed languages: identifier to display name, ordered ignoring case.
using TLanguageMap = std::map<CStringIU, CStringIU>;

// Where the current language, the installed languages and the translations come from. The
// window application registers its catalog-backed source; without one, the program is
// English only.
class ILanguageSource
{
public:
    virtual ~ILanguageSource() = default;
    // The identifier of the current user-interface language.
    virtual CStringW GetLanguage() = 0;
    // Adds the languages installed in the folder to the list.
    virtual void EnumerateLanguages(const CStringU& folder, TLanguageMap& languages) = 0;
    // The display text of a "__$$Translatable$$_" literal in the current language.
    virtual CStringW Translate(const char16_t* literal) = 0;
};

// The identifier and display name of the one language of the English-only source.
inline constexpr char16_t kEnglishLanguage[] = u"English";

// Registers the source used from then on (null: English only). The caller keeps it alive
// while it is registered.
void gSetLanguageSource(ILanguageSource* source);
ILanguageSource& gGetLanguageSource();

// True when the list holds a key equal to the language ignoring case (gUtf8CompareNoCase).
bool gLanguageMapContains(const TLanguageMap& languages, const CStringW& language);

// ---- file-dialog filters of the setup pages and the results window ----

// Descriptions the callers translate.
inline constexpr char16_t kTextSpiceVerilogFiles[] = u"__$$Translatable$$_Spice & Verilog Files";
inline constexpr char16_t kTextSpiceCircuitFiles[] = u"__$$Translatable$$_Spice & Circuit Files";
inline constexpr char16_t kTextNetlistFiles[] = u"__$$Translatable$$_Netlist Files";
inline constexpr char16_t kTextZmcPrematchFiles[] = u"__$$Translatable$$_ZMC Prematch Files";
inline constexpr char16_t kTextZmcElementDescriptionFiles[] =
    u"__$$Translatable$$_ZMC Element Description Files";
inline constexpr char16_t kTextZmcElementList[] = u"__$$Translatable$$_ZMC Element List";
inline constexpr char16_t kTextZmcOutputFiles[] = u"__$$Translatable$$_ZMC Output Files";
inline constexpr char16_t kTextAllFiles[] = u"__$$Translatable$$_All Files";

// The pattern pieces a caller chooses for gFormat*_FilterPre.
inline constexpr char kFilterPatternPre[] = " (*.pre)|*.pre|";
inline constexpr char kFilterPatternElm[] = " (*.elm)|*.elm|";
inline constexpr char kFilterPatternLst[] = " (*.lst)|*.lst|";

// The formats callers pass: two and three entries, descriptions and pieces joined directly.
inline constexpr char kFilterFormatTwo[] = "%s%s%s%s";
inline constexpr char kFilterFormatThree[] = "%s%s%s%s%s%s";

// Each builder formats the values description 1, piece 1, description 2, piece 2, ... with
// the format. The gFormat forms mark the result as UTF-8 when a translation brought a byte
// of 0x80 or above; the gFormatWide forms are their UTF-16 text; the gFormatRaw forms are
// the formatted bytes unmarked.
//
// SPICE, circuit, Verilog and CDL netlists (d1), netlists (d2), all files (d3).
CStringU gFormat_FilterSpiceNet(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                const CStringW& d3);
CStringW gFormatWide_FilterSpiceNet(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                    const CStringW& d3);
CStringA gFormatRaw_FilterSpiceNet(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                   const CStringW& d3);
// The caller's pattern piece (d1), all files (d2).
CStringU gFormat_FilterPre(const CStringU& format, const CStringW& d1, const char* pattern,
                           const CStringW& d2);
CStringW gFormatWide_FilterPre(const CStringU& format, const CStringW& d1, const char* pattern,
                               const CStringW& d2);
CStringA gFormatRaw_FilterPre(const CStringU& format, const CStringW& d1, const char* pattern,
                              const CStringW& d2);
// Output files (d1), all files (d2).
CStringU gFormat_FilterOutput(const CStringU& format, const CStringW& d1, const CStringW& d2);
CStringW gFormatWide_FilterOutput(const CStringU& format, const CStringW& d1, const CStringW& d2);
CStringA gFormatRaw_FilterOutput(const CStringU& format, const CStringW& d1, const CStringW& d2);
// SPICE and circuit netlists (d1), netlists (d2), all files (d3).
CStringU gFormat_FilterSpiceNet2(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                 const CStringW& d3);
CStringW gFormatWide_FilterSpiceNet2(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                     const CStringW& d3);
CStringA gFormatRaw_FilterSpiceNet2(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                    const CStringW& d3);

// ---- the Open command's filter ----

// The format of both halves: a blank between each description and its piece.
inline constexpr char kOpenFilterFormat[] = "%s %s%s %s%s %s%s %s%s %s";

// First half: setup documents, SPICE, netlists, output, prematch files.
CStringA gFormatRaw_FileFilters2(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                 const CStringW& d3, const CStringW& d4, const CStringW& d5);
CStringU gFormat_FileFilters2(const CStringU& format, const CStringW& d1, const CStringW& d2,
                              const CStringW& d3, const CStringW& d4, const CStringW& d5);
CStringW gFormatWide_FileFilters2(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                  const CStringW& d3, const CStringW& d4, const CStringW& d5);
// Second half: element description, element list, text, batch, all files.
CStringA gFormatRaw_FileFilters1(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                 const CStringW& d3, const CStringW& d4, const CStringW& d5);
CStringU gFormat_FileFilters1(const CStringU& format, const CStringW& d1, const CStringW& d2,
                              const CStringW& d3, const CStringW& d4, const CStringW& d5);
CStringW gFormatWide_FileFilters1(const CStringU& format, const CStringW& d1, const CStringW& d2,
                                  const CStringW& d3, const CStringW& d4, const CStringW& d5);

// The Open filter in the current language: both halves, each formatted, marked and widened,
// the first half before the second. Built afresh at each call.
CStringW gBuildOpenFileFilter();
// The Open filter of the process: gBuildOpenFileFilter at the first call, then the same text
// for the rest of the run, whatever language is chosen later.
const CStringW& gGetOpenFileFilter();

// ---- version-stamped texts ----

// The format with the product version text as its one argument ("QuenbyEDA.ZMC.%s" gives
// "QuenbyEDA.ZMC.2019.2").
CStringU gFormat_sVersion(const CStringU& format);
CStringA gFormatRaw_sVersion(const CStringU& format);

// The class id of the program's COM local server.
inline constexpr char16_t kComClassId[] = u"{2E8295B1-0A17-4EBE-B069-E6E1300C7077}";
// The format with the class id as its one argument.
CStringW gFormatWide_wClsid(const CStringU& format);
CStringU gFormat_wClsid(const CStringU& format);
CStringA gFormatRaw_wClsid(const CStringU& format);

// ---- fixed suffixes; each returns a copy that keeps the name's marking ----

// The name followed by "_flat.".
CStringU gAppendFlatSuffix(const CStringU& name);
// The name followed by "(2)".
CStringU gAppendParen2(const CStringU& name);
// The label followed by " %-24s  <==>  %-30s\n": the format of the matching-results file's
// header line, filled with the layout and schematic netlist paths.
CStringU gFormatPairHeader(const CStringU& label);

// ---- file-name characters ----

// The characters a file name may not contain, and the same list as shown to the user.
inline constexpr char16_t kInvalidFileNameChars[] = u"#%;/";
inline constexpr char kInvalidFileNameCharsShown[] = "\n\n\t  ' # % ; / '";
// A default file name taken from a document title is cut before the first of these.
inline constexpr char16_t kDefaultFileNameStopChars[] = u" #%;/\\";

// The set of invalid characters with an iterator at its first character, as a character
// search takes them. Copies point their iterator at their own set.
struct TInvalidFileNameChars
{
    TInvalidFileNameChars();
    TInvalidFileNameChars(const TInvalidFileNameChars& other);
    TInvalidFileNameChars& operator=(const TInvalidFileNameChars& other);

    TUtf8Iter start; // at the first character of set
    CStringU set;    // "#%;/"
};
TInvalidFileNameChars gInvalidFileNameCharList();

// True when the name holds one of kInvalidFileNameChars anywhere (a test of single
// characters, not of the sequence).
bool gHasInvalidFileNameChar(const CStringU& name);
bool gHasInvalidFileNameChar(const CStringW& name);
// The message that refuses such a name: its two translated sentences and the shown list.
CStringW gGetInvalidFileNameMessage();

// ---- further small texts ----

// Copies the build date ("May 15 2019") and its terminator into the buffer of the given
// size. False, with an empty text in the buffer when it has room for one, when the date
// does not fit or the buffer is null.
bool gCopyBuildDate(char* buffer, std::size_t size);
// "(left, top, right, bottom w=width h=height)", width and height as unsigned 32-bit
// differences; plain text.
CStringU gRectText(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
