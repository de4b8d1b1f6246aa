// The translator: compiled catalogs, the applied language, the system language and the
// settings dialog's language list.
#include "app/UiLanguage.h"

#include "app/ProgramData.h"
#include "app/TextStyles.h"
#include "strings/Format.h"
#include "strings/Utf8Search.h"
#include "ui/Prompts.h"
#include "util/FileSystem.h"
#include "util/Path.h"
#include "util/Registry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>

namespace
{

const char16_t* const kLanguageKey = u"Software\\Quenby EDA\\Plexa\\General";
const char16_t* const kLanguageValue = u"UserInterfaceLanguageZMC";

constexpr char16_t kSystemEntryFormat[] = u"__$$Translatable$$_System language (currently %s%s)";
constexpr char16_t kNotSupportedSuffix[] = u"__$$Translatable$$_ - not supported";
// Where the catalogs are: the folder of this name beside the program (as the build makes it)
// or among the installed data, one "<language>.mo" each.
constexpr char kCatalogFolder[] = "lang";
constexpr char kCatalogExtension[] = "mo";

// A compiled catalog of the program's texts holds some tens of kilobytes; a file a
// hundred times larger is no catalog of ours, and reading it would hold up the start.
constexpr std::int64_t kCatalogSizeLimit = 4 * 1024 * 1024;
constexpr std::uint32_t kMoMagic = 0x950412de;
constexpr std::uint32_t kMoMagicSwapped = 0xde120495;
// One table entry: a text's length and offset.
constexpr std::size_t kMoEntryBytes = 8;

constexpr char16_t kTextUnusableCatalog[] =
    u"__$$Translatable$$_The language catalog %s cannot be used: it is damaged, cut short or too large.";

// Language codes of the locale environment and the names the catalogs carry.
constexpr struct
{
    const char* code;
    const char* name;
} kLanguageCodes[] = {
    {"cs", "Czech"},      {"de", "German"},   {"en", "English"}, {"es", "Spanish"}, {"fr", "French"},
    {"it", "Italian"},    {"ja", "Japanese"}, {"ko", "Korean"},  {"nl", "Dutch"},   {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ru", "Russian"},  {"sv", "Swedish"}, {"zh", "Chinese"},
};

// The languages' names as the list shows them, in English here and translated by the
// catalogs.
constexpr const char16_t* kLanguageDisplayNames[] = {
    u"__$$Translatable$$_Chinese", u"__$$Translatable$$_Czech",      u"__$$Translatable$$_Dutch",
    u"__$$Translatable$$_English", u"__$$Translatable$$_French",     u"__$$Translatable$$_German",
    u"__$$Translatable$$_Italian", u"__$$Translatable$$_Japanese",   u"__$$Translatable$$_Korean",
    u"__$$Translatable$$_Polish",  u"__$$Translatable$$_Portuguese", u"__$$Translatable$$_Russian",
    u"__$$Translatable$$_Spanish", u"__$$Translatable$$_Swedish",
};

bool gEqualsNoCase(const CStringU& a, const CStringU& b)
{
    return gUtf8CompareNoCase(a.GetUtf8(), b.GetUtf8()) == 0;
}

// The English text of a translatable literal.
CStringU gEnglishOf(const char16_t* text)
{
    return CStringU(CStringW(text + (std::size(kTranslatableMarker) - 1)));
}

bool gIsSystemLanguage(const CStringU& name)
{
    return name.IsEmpty() || gEqualsNoCase(name, CStringU(kSystemLanguageName));
}

// The catalog-backed language source; the applied language and the catalogs read so far
// (kept, so that a text a window still holds a pointer into never goes away).
class TCatalogSource : public ILanguageSource
{
public:
    CStringW GetLanguage() override { return language.ToWide(); }
    void EnumerateLanguages(const CStringU& folder, TLanguageMap& languages) override
    {
        for (const CStringU& name : gEnumerateLanguages(folder))
            languages.emplace(CStringIU(name), CStringIU(name));
    }
    CStringW Translate(const char16_t* literal) override { return gTranslate(literal); }

    // The catalog of the language, read at its first use; null when it cannot be read.
    const TMessageCatalog* Catalog(const CStringU& name)
    {
        const CStringU path = gCatalogPath(gTranslationFolder(), name);
        const std::string key = path.GetUtf8();
        auto found = catalogs.find(key);
        if (found != catalogs.end())
            return found->second.get();
        auto catalog = std::make_unique<TMessageCatalog>();
        if (!catalog->Load(path))
        {
            // NOTE: the catalog is there but cannot be used: the user is told, by the file's
            // name, why the language does not change (the texts stay English at the start).
            gMessageBox(gFormat(gTranslateU(kTextUnusableCatalog), path), kBoxOk | kBoxIconWarning);
            return nullptr;
        }
        return catalogs.emplace(key, std::move(catalog)).first->second.get();
    }

    CStringU language{kEnglishLanguageName};
    CStringU folder; // the translation folder chosen by gSetTranslationFolder; empty: found
    const TMessageCatalog* catalog = nullptr; // the applied language's; null for English
    std::map<std::string, std::unique_ptr<TMessageCatalog>> catalogs; // by the catalog's path
};

TCatalogSource& gSource()
{
    static TCatalogSource source;
    return source;
}

bool gReadWord(const std::string& bytes, std::size_t offset, bool isSwapped, std::uint32_t& word)
{
    if (offset > bytes.size() || bytes.size() - offset < 4)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    word = isSwapped
               ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3])
               : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]);
    return true;
}

// The place of entry i's text in the table at tableOffset (length, then offset, per entry).
// False when the text lies beyond the end. textBytes adds the text's bytes and its
// terminating zero byte.
bool gFindCatalogText(const std::string& bytes, std::uint32_t tableOffset, std::uint32_t i, bool isSwapped,
                      std::string_view& text, std::uint64_t& textBytes)
{
    std::uint32_t length = 0;
    std::uint32_t offset = 0;
    const std::size_t entry = std::size_t(tableOffset) + std::size_t(i) * kMoEntryBytes;
    if (!gReadWord(bytes, entry, isSwapped, length) || !gReadWord(bytes, entry + 4, isSwapped, offset))
        return false;
    if (offset > bytes.size() || bytes.size() - offset < length)
        return false;
    text = std::string_view(bytes).substr(offset, length);
    textBytes += std::uint64_t(length) + 1;
    return true;
}

// The text up to its first zero byte: a plural entry holds its forms separated by zero
// bytes, and the singular forms are the ones the program looks up.
std::string_view gSingularForm(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

// The language part of a locale text: "de" of "de_DE.UTF-8@euro".
std::string gLocaleLanguageCode(const std::string& locale)
{
    const std::size_t end = locale.find_first_of("_.@");
    return locale.substr(0, end);
}

} // namespace

// ---- catalogs ----

bool TMessageCatalog::Parse(const std::string& bytes)
{
    m_texts.clear();
    std::uint32_t magic = 0;
    if (!gReadWord(bytes, 0, false, magic) || (magic != kMoMagic && magic != kMoMagicSwapped))
        return false;
    const bool isSwapped = magic == kMoMagicSwapped;
    std::uint32_t count = 0;
    std::uint32_t originals = 0;
    std::uint32_t translations = 0;
    if (!gReadWord(bytes, 8, isSwapped, count) || !gReadWord(bytes, 12, isSwapped, originals) ||
        !gReadWord(bytes, 16, isSwapped, translations))
        return false;
    // NOTE: both tables must lie within the file before an entry is read, so that a count
    // of billions is refused at once.
    const std::uint64_t tableBytes = std::uint64_t(count) * kMoEntryBytes;
    if (originals + tableBytes > bytes.size() || translations + tableBytes > bytes.size())
        return false;
    std::unordered_map<std::string, std::string> texts;
    std::uint64_t textBytes = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::string_view english;
        std::string_view translated;
        if (!gFindCatalogText(bytes, originals, i, isSwapped, english, textBytes) ||
            !gFindCatalogText(bytes, translations, i, isSwapped, translated, textBytes))
            return false;
        // NOTE: every text of a compiled catalog has bytes of its own, so the texts together
        // fit in the file; entries that share their texts over and over (each one the whole
        // file, say) would have the reading copy the file once per entry.
        if (textBytes > bytes.size())
            return false;
        english = gSingularForm(english);
        translated = gSingularForm(translated);
        if (!english.empty() && !translated.empty())
            texts[std::string(english)] = std::string(translated);
    }
    m_texts = std::move(texts);
    return true;
}

bool TMessageCatalog::Load(const CStringU& path)
{
    m_texts.clear();
    std::string bytes;
    if (gReadWholeFile(path.GetUtf8(), bytes, kCatalogSizeLimit) != TReadResult::kRead)
        return false;
    return Parse(bytes);
}

const std::string* TMessageCatalog::Find(const std::string& english) const
{
    const auto found = m_texts.find(english);
    return found == m_texts.end() ? nullptr : &found->second;
}

const std::string* TMessageCatalog::FindEnglish(const std::string& translation) const
{
    // NOTE: a plain walk: the windows ask once per text they show, and only when the
    // language changes.
    for (const auto& [english, translated] : m_texts)
        if (translated == translation)
            return &english;
    return nullptr;
}

// ---- the translator ----

bool gInitializeTranslator()
{
    gSetLanguageSource(&gSource());
    return true;
}

void gUninitializeTranslator()
{
    gSetTextCatalog(nullptr);
    gSetLanguageSource(nullptr);
    gSource().language = CStringU(kEnglishLanguageName);
    gSource().catalog = nullptr;
}

CStringU gGetLanguage()
{
    return gSource().language;
}

bool gSetLanguage(const CStringU& name)
{
    TCatalogSource& source = gSource();
    const CStringU effective = gIsSystemLanguage(name) ? gGetSystemLanguage() : name;
    const TMessageCatalog* catalog = nullptr;
    if (!gEqualsNoCase(effective, CStringU(kEnglishLanguageName)))
    {
        for (const CStringU& installed : gEnumerateLanguages(gTranslationFolder()))
            if (gEqualsNoCase(installed, effective))
                catalog = source.Catalog(installed);
        // NOTE: a system language without a catalog shows the program's own English texts;
        // a named language without one is refused.
        if (!catalog && !gIsSystemLanguage(name))
            return false;
    }
    gSetTextCatalog(catalog);
    source.catalog = catalog;
    source.language = gIsSystemLanguage(name) ? CStringU(kSystemLanguageName) : name;
    return true;
}

const TMessageCatalog* gCurrentCatalog()
{
    return gSource().catalog;
}

CStringU gRetranslate(const CStringU& shown, const TMessageCatalog* previous)
{
    const std::string text(shown.GetUtf8());
    const std::string* english = previous ? previous->FindEnglish(text) : nullptr;
    return gTranslateU(CStringU(english ? english->c_str() : text.c_str()).ToWide().c_str());
}

CStringU gCatalogPath(const CStringU& folder, const CStringU& language)
{
    return gMakeAbsolutePath(folder, language + CStringU(".") + CStringU(kCatalogExtension));
}

std::vector<CStringU> gEnumerateLanguages(const CStringU& folder)
{
    std::vector<CStringU> names;
    for (const CStringU& file : gListFolder(folder))
        if (gGetFileExtension(file).EqualsA(kCatalogExtension) && !gGetFileTitle(file).IsEmpty())
            names.push_back(gGetFileTitle(file));
    std::sort(names.begin(), names.end());
    return names;
}

void gSetTranslationFolder(const CStringU& folder)
{
    gSource().folder = folder;
}

CStringU gTranslationFolder()
{
    if (!gSource().folder.IsEmpty())
        return gSource().folder;
    return gProgramDataFolder(kCatalogFolder);
}

// ---- the system language ----

CStringU gLanguageNameOfLocale(const std::string& locale)
{
    const std::string code = gLocaleLanguageCode(locale);
    if (code.empty() || code == "C" || code == "POSIX")
        return CStringU(kEnglishLanguageName);
    for (const auto& known : kLanguageCodes)
        if (code == known.code)
            return CStringU(known.name);
    return CStringU(code.c_str());
}

CStringU gGetSystemLanguage()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return gLanguageNameOfLocale(value);
    return CStringU(kEnglishLanguageName);
}

// ---- fonts ----

bool gIsJapaneseLanguageName(const CStringU& name)
{
    return gEqualsNoCase(name, CStringU("japanese"));
}

CStringU gGetDefaultFontName()
{
    return CStringU(gIsJapaneseLanguageName(gGetLanguage()) ? "MS Gothic" : "Courier New");
}

// ---- the stored choice ----

CStringU gReadStoredLanguage()
{
    CStringW name;
    if (!gRegReadString(kRegCurrentUser, kLanguageKey, kLanguageValue, &name) ||
        std::all_of(name.begin(), name.end(), [](char16_t ch) { return ch == u' ' || ch == u'\t'; }))
        return CStringU(kSystemLanguageName);
    return CStringU(name);
}

void gStoreLanguage(const CStringU& name)
{
    gRegWriteString(kRegCurrentUser, kLanguageKey, kLanguageValue, name.ToWide().c_str());
    gSetVerificationFontChosen(false);
}

// ---- the language list ----

CStringU gLanguageDisplayName(const CStringU& language)
{
    for (const char16_t* name : kLanguageDisplayNames)
        if (gEqualsNoCase(gEnglishOf(name), language))
            return gTranslateU(name);
    return language;
}

TLanguageChoices gBuildLanguageChoices(TLanguageMap languages, const CStringU& systemLanguage,
                                       const CStringU& current)
{
    TLanguageChoices choices;
    languages[CStringIU(CStringU(kEnglishLanguageName))] = CStringIU();
    const CStringU suffix = gLanguageMapContains(languages, systemLanguage.ToWide())
                                ? CStringU()
                                : gTranslateU(kNotSupportedSuffix);
    choices.systemEntry =
        gFormat(gTranslateU(kSystemEntryFormat), gLanguageDisplayName(systemLanguage), suffix);
    choices.entries.push_back(choices.systemEntry);
    choices.languages.push_back(CStringU(kSystemLanguageName));
    for (const auto& [name, display] : languages)
    {
        choices.entries.push_back(gLanguageDisplayName(name));
        choices.languages.push_back(name);
    }
    if (gIsSystemLanguage(current))
        choices.selection = 0;
    else
        for (std::size_t i = 1; i < choices.languages.size(); ++i)
            if (gEqualsNoCase(choices.languages[i], current))
            {
                choices.selection = static_cast<int>(i);
                break;
            }
    return choices;
}

CStringU gLanguageOfEntry(const TLanguageChoices& choices, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= choices.languages.size())
        return CStringU();
    return choices.languages[static_cast<std::size_t>(index)];
}
