// The interface language of the window application: the compiled translation catalogs, the
// translator that applies a language, the system language read from the locale environment,
// the stored choice and the language list that the settings dialog offers.
//
// A language is named by its catalog: "<name>.mo" (GNU gettext's compiled form, built from
// the sources in po/) in the program's "lang" folder. Applying a language registers its
// catalog with the translation call (strings/Translate.h); "English" registers none and
// "Windows" follows the system language, English when no catalog exists for it. The process
// locale is never changed, so numbers are read and printed the same in every language.
// The choice is kept in the user's settings as "UserInterfaceLanguageZMC".
//
// A catalog is read once (linear in its size) and kept for the rest of the run; a lookup is
// one hash-table probe. A catalog that cannot be used (damaged, cut short, its entries
// sharing their texts over and over, or larger than 4 MB) is refused at once, with a
// message that names it.
#pragma once

#include "strings/Translate.h"
#include "util/TextBuilders.h"

#include <string>
#include <unordered_map>
#include <vector>

// The texts of one compiled catalog (a GNU .mo file, either byte order).
class TMessageCatalog : public ITextCatalog
{
public:
    // Reads the catalog's bytes; false, with the catalog empty, when they are no sound
    // catalog (a wrong magic number, a table or text beyond the end, texts that together
    // take more bytes than there are, as entries that share their texts over and over do).
    // Linear in the number of bytes, whatever they hold.
    bool Parse(const std::string& bytes);
    // Reads the file; false, with the catalog empty, when it is missing, unreadable or
    // no sound catalog.
    bool Load(const CStringU& path);
    // The translation of the English text; null when the catalog has none. The header
    // entry (the empty text) and empty translations count as none.
    const std::string* Find(const std::string& english) const override;
    // The English text whose translation the text is; null when it is none (the first one
    // found when several English texts share it).
    const std::string* FindEnglish(const std::string& translation) const;
    std::size_t Size() const { return m_texts.size(); }

private:
    std::unordered_map<std::string, std::string> m_texts; // English text to translation
};

// The name that stands for "follow the system language".
inline constexpr char kSystemLanguageName[] = "Windows";
// The language whose texts the program carries itself.
inline constexpr char kEnglishLanguageName[] = "English";

// Registers the translator as the program's language source, English applied; false ends
// the start-up. Never fails.
bool gInitializeTranslator();
// Unregisters the translator and its catalog: every text is English again.
void gUninitializeTranslator();

// The language applied last, as it was named ("Windows", "German", ...); "English" before
// any.
CStringU gGetLanguage();
// Applies a language: empty or "Windows" (the system language), "English", or a language
// with a catalog in the translation folder (ignoring case). False, with nothing changed, for
// any other name or a catalog that cannot be read; the system language then shows English.
// A catalog that exists but cannot be read is named in a message box.
bool gSetLanguage(const CStringU& name);
// The catalog of the language applied now; null for English. It stays valid for the rest of
// the run.
const TMessageCatalog* gCurrentCatalog();
// A text shown while the previous catalog was applied (null: English), in the language applied
// now: the English text it translates (itself when it translates none) translated. Any other
// text (a name, a path, a number) comes back as it is.
CStringU gRetranslate(const CStringU& shown, const TMessageCatalog* previous);
// The catalog file of the language in the folder: "<language>.mo".
CStringU gCatalogPath(const CStringU& folder, const CStringU& language);
// The names of the languages with a catalog in the folder (gCatalogPath's files), sorted.
std::vector<CStringU> gEnumerateLanguages(const CStringU& folder);
// The translation folder: the one set by gSetTranslationFolder, else "lang" beside the
// program, else the installed share/zmc64/lang, else "lang" in the folder above the
// program's (a test program in the build tree).
CStringU gTranslationFolder();
// Takes the catalogs from the folder from now on (empty: the folder found beside the
// program again); for tests that bring catalogs of their own.
void gSetTranslationFolder(const CStringU& folder);

// The language name of a locale text ("de_DE.UTF-8" gives "German"); "English" for an
// empty text, "C" and "POSIX"; the language code itself for a code the program does not
// know by name.
CStringU gLanguageNameOfLocale(const std::string& locale);
// The system language: gLanguageNameOfLocale of the first set of LC_ALL, LC_MESSAGES, LANG.
CStringU gGetSystemLanguage();

// True when the name is "japanese" ignoring case.
bool gIsJapaneseLanguageName(const CStringU& name);
// The default face of text windows in the current language: "MS Gothic" for Japanese,
// else "Courier New".
CStringU gGetDefaultFontName();

// The stored interface language: "UserInterfaceLanguageZMC" as stored, "Windows" when it is
// missing, not a string, or blank.
CStringU gReadStoredLanguage();
// Stores the chosen language and marks the results font as following the language again;
// a setting that cannot be written is skipped.
void gStoreLanguage(const CStringU& name);

// The name a language is shown by in the interface language of the moment ("Deutsch" for
// "German" in a German interface); a language the program does not know by name is shown by
// the name it has.
CStringU gLanguageDisplayName(const CStringU& language);

// The language list of the settings dialog.
struct TLanguageChoices
{
    std::vector<CStringU> entries;   // as shown: the system entry first, then the languages by name
    std::vector<CStringU> languages; // the language each entry stands for ("Windows" for the first)
    int selection = -1;              // the entry of the current language, -1 for none
    CStringU systemEntry;            // "System language (currently <language><suffix>)", translated
};
// The list for the installed languages (English added), the system language and the
// language applied now, in the interface language of the moment.
TLanguageChoices gBuildLanguageChoices(TLanguageMap languages, const CStringU& systemLanguage,
                                       const CStringU& current);
// The language name the entry at index stands for ("Windows" for the system entry, which is
// what the setting stores); empty for an index outside the list.
CStringU gLanguageOfEntry(const TLanguageChoices& choices, int index);
