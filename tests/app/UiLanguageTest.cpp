// The translator without a window: compiled catalogs (sound and broken), applying a
// language, the system language of the locale environment, the stored choice and the
// settings dialog's language list. The German catalog is the one the build compiles from
// po/de.po into the build tree's lang folder.
#include "app/UiLanguage.h"

#include "app/AppTestSupport.h"
#include "setup/Setup.h"
#include "setup/VdbDatabase.h"
#include "strings/Format.h"
#include "support/EnvVar.h"
#include "support/ProgramRun.h"
#include "util/Registry.h"

#include <clocale>
#include <filesystem>
#include <fstream>
#include <locale>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The byte at shift 8 * i lands at index i in little-endian order and at index 3 - i in big-endian
// order. So 28 becomes 1C 00 00 00 or 00 00 00 1C, whatever the byte order of the machine running
// the test.
std::string gWord(std::uint32_t value, bool isBigEndian)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(isBigEndian ? 3 - i : i)] =
            static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A compiled catalog of the pairs (original, translation), in either byte order.
std::string gMakeCatalog(const std::vector<std::pair<std::string, std::string>>& pairs,
                         bool isBigEndian = false)
{
    // The layout is a header of seven words (28 bytes), the table of originals, the table of
    // translations, then the texts. A table entry takes 8 bytes, a length and an offset. With one
    // pair the tables start at 28 and 36 and the texts at 44.
    const auto count = static_cast<std::uint32_t>(pairs.size());
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + 8 * count;
    // Offset of the next text from the start of the file; it moves on in step with what is
    // appended to texts.
    std::uint32_t textAt = translations + 8 * count;
    std::string tables;
    std::string texts;
    // Originals go first and translations second, so that tables ends up as two whole tables back
    // to back, as the two offsets in the header promise.
    for (int side = 0; side < 2; ++side)
        for (const auto& pair : pairs)
        {
            const std::string& text = side == 0 ? pair.first : pair.second;
            // The length leaves out the closing NUL, while the offset of the next text counts it.
            // For "&File" at 44 the entry is (5, 44), and "&Datei" follows at 50.
            tables +=
                gWord(static_cast<std::uint32_t>(text.size()), isBigEndian) + gWord(textAt, isBigEndian);
            texts += text + '\0';
            textAt += static_cast<std::uint32_t>(text.size() + 1);
        }
    // The order of the words matters to the tests that patch bytes: the count sits at byte 8 and
    // the offset of the originals at byte 12.
    return gWord(0x950412de, isBigEndian) + gWord(0, isBigEndian) + gWord(count, isBigEndian) +
           gWord(originals, isBigEndian) + gWord(translations, isBigEndian) + gWord(0, isBigEndian) +
           gWord(0, isBigEndian) + tables + texts;
}

// The tests pass the text with its "__$$Translatable$$_" marker, which is absent from the result
// whether or not a translation was found.
CStringU gTr(const char16_t* literal)
{
    return gTranslateU(literal);
}

// The translator registered, English applied, and the settings and locale environment of
// the test's own; English again at the end.
class UiLanguageTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test starts from a language
    // left by another one.
    void SetUp() override
    {
        gInitializeTranslator();
        ASSERT_TRUE(gSetLanguage(CStringU("English")));
    }
    void TearDown() override
    {
        // English goes back while the translator is still registered and the members below still
        // exist, since members are destroyed after TearDown.
        gSetLanguage(CStringU("English"));
        gUninitializeTranslator();
    }

    TSettingsScope m_settings;
    // A null value stands for an unset variable. LC_ALL and LC_MESSAGES have to be out of the way,
    // or they would win over the LANG a test sets.
    TEnvVar m_all{"LC_ALL", nullptr};
    TEnvVar m_messages{"LC_MESSAGES", nullptr};
    TEnvVar m_lang{"LANG", "C.UTF-8"};
};

} // namespace

TEST(MessageCatalog, FindsTranslationsInEitherByteOrderAndSkipsHeaderAndEmptyOnes)
{
    // The explicit lengths 16 and 19 keep the NUL between singular and plural inside the string;
    // without them the text would end at the first NUL. The pairs are not in byte order ('%' sorts
    // before '&'), so the lookups also hold for an unsorted table.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"", "Content-Type: text/plain; charset=UTF-8\n"},
        {"&File", "&Datei"},
        {"Untranslated", ""},
        {std::string("%d file\0%d files", 16), std::string("%d Datei\0%d Dateien", 19)},
    };
    for (bool isBigEndian : {false, true})
    {
        TMessageCatalog catalog;
        ASSERT_TRUE(catalog.Parse(gMakeCatalog(pairs, isBigEndian))) << isBigEndian;
        ASSERT_NE(catalog.Find("&File"), nullptr);
        EXPECT_EQ(*catalog.Find("&File"), "&Datei");
        // An entry with plural forms is found by its singular alone, and gives just the first form
        // of the translation.
        EXPECT_EQ(*catalog.Find("%d file"), "%d Datei");
        // The entry with the empty original is the catalog's header, so an empty text must not be
        // "translated" into it.
        EXPECT_EQ(catalog.Find(""), nullptr);
        EXPECT_EQ(catalog.Find("Untranslated"), nullptr);
        EXPECT_EQ(catalog.Find("&Edit"), nullptr);
    }
}

TEST(MessageCatalog, BrokenBytesAreRefusedAndLeaveTheCatalogEmpty)
{
    // This catalog is 57 bytes long: tables at 28 and 36, texts from 44. The variants below each
    // spoil one thing in it.
    const std::string sound = gMakeCatalog({{"&File", "&Datei"}});
    std::string countTooLarge = sound;
    // A million entries would need 16,000,000 bytes of tables.
    countTooLarge.replace(8, 4, gWord(1000000, false));
    std::string tableBeyondEnd = sound;
    tableBeyondEnd.replace(12, 4, gWord(0xFFFFFFF0u, false));
    std::string textBeyondEnd = sound;
    // Patches the offset of the first original. In 32-bit arithmetic 0xFFFFFFFF plus the length 5
    // wraps to 4, which would look like a place inside the file.
    textBeyondEnd.replace(28 + 4, 4, gWord(0xFFFFFFFFu, false));
    std::string lengthBeyondEnd = sound;
    // Patches the length of the first original and leaves its offset of 44 sound, so it is the end
    // of the text that lies outside.
    lengthBeyondEnd.replace(28, 4, gWord(0x7FFFFFFFu, false));
    // Every text of every entry is the whole file: reading it would copy the file twice
    // per entry.
    const std::uint32_t entries = 4000;
    std::string wholeFileTexts = gWord(0x950412de, false) + gWord(0, false) + gWord(entries, false) +
                                 gWord(28, false) + gWord(28 + 8 * entries, false) + gWord(0, false) +
                                 gWord(0, false);
    // The header and 8000 table entries of 8 bytes make 64028 bytes. Each entry claims offset 0
    // and that whole length, which stays within the file, yet copying them all would take about
    // 512 MB.
    const std::uint32_t size = 28 + 16 * entries;
    for (std::uint32_t i = 0; i < 2 * entries; ++i)
        wholeFileTexts += gWord(size, false) + gWord(0, false);
    // "Cut in the tables" stops at byte 40, halfway through the one translation entry. "Count
    // beyond the file" tests another wrap: 8 * 0xFFFFFFFF is -8 in 32 bits, so the originals would
    // seem to end at byte 20.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"magic only", sound.substr(0, 4)},
        {"wrong magic", "\x12\x34\x56\x78" + sound.substr(4)},
        {"cut in the tables", sound.substr(0, 40)},
        {"count too large", countTooLarge},
        {"table beyond the end", tableBeyondEnd},
        {"text beyond the end", textBeyondEnd},
        {"length beyond the end", lengthBeyondEnd},
        {"texts of the whole file", wholeFileTexts},
        {"count beyond the file", sound.substr(0, 8) + gWord(0xFFFFFFFFu, false) + sound.substr(12)},
    };
    for (const auto& c : cases)
    {
        TMessageCatalog catalog;
        // The catalog is filled first, so a size of 0 afterwards shows that the refused bytes
        // cleared it, not that it had been empty from the start.
        ASSERT_TRUE(catalog.Parse(sound));
        EXPECT_FALSE(catalog.Parse(c.bytes)) << c.name;
        EXPECT_EQ(catalog.Size(), 0u) << c.name;
    }
    TMessageCatalog missing;
    EXPECT_FALSE(missing.Load(CStringU("/nonexistent/German.mo")));
    // A file far larger than any catalog is not read at all.
    const TTempFolder folder;
    const std::filesystem::path huge = folder.Path() / "German.mo";
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the size is changed.
    std::ofstream(huge, std::ios::binary) << sound;
    // The file grows behind the sound catalog, whose tables and texts still lie within it; its
    // size of 5 MiB is the reason for refusal.
    std::filesystem::resize_file(huge, 5 * 1024 * 1024);
    TMessageCatalog large;
    EXPECT_FALSE(large.Load(CStringU(huge.string().c_str())));
}

TEST_F(UiLanguageTest, GermanIsInstalledAndTranslatesTheMenusUntilEnglishIsChosenAgain)
{
    const std::vector<CStringU> languages = gEnumerateLanguages(gTranslationFolder());
    ASSERT_NE(std::find(languages.begin(), languages.end(), CStringU("German")), languages.end())
        << gTranslationFolder().GetRaw();

    // The catalog is found whatever the case of the name, and gGetLanguage gives the name back as
    // it was passed, not as the file spells it.
    EXPECT_TRUE(gSetLanguage(CStringU("german")));
    EXPECT_EQ(gGetLanguage(), CStringU("german"));
    EXPECT_EQ(gTr(u"__$$Translatable$$_&File"), CStringU("&Datei"));
    EXPECT_EQ(gTr(u"__$$Translatable$$_Do you want to save changes to %s?"),
              CStringU("Möchten Sie die Änderungen an %s speichern?"));
    // A text the catalog does not hold stays English, marker removed.
    EXPECT_EQ(gTr(u"__$$Translatable$$_No such text anywhere"), CStringU("No such text anywhere"));

    // A language without a catalog is refused and changes nothing.
    EXPECT_FALSE(gSetLanguage(CStringU("Klingon")));
    EXPECT_EQ(gGetLanguage(), CStringU("german"));
    EXPECT_EQ(gTr(u"__$$Translatable$$_&File"), CStringU("&Datei"));

    EXPECT_TRUE(gSetLanguage(CStringU("English")));
    EXPECT_EQ(gTr(u"__$$Translatable$$_&File"), CStringU("&File"));
}

TEST_F(UiLanguageTest, TheSystemLanguageComesFromTheFirstSetLocaleVariable)
{
    // The variables count in the order LC_ALL, LC_MESSAGES, LANG, and an empty one is passed over
    // like an unset one. The part before '_' decides, so "de_AT@euro" is German; "C", "POSIX" and
    // nothing at all mean English, and an unknown code such as "xx" comes back as it is.
    const struct
    {
        const char* all;
        const char* messages;
        const char* lang;
        const char* language;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "German"},
        {nullptr, "ja_JP.UTF-8", "de_DE.UTF-8", "Japanese"},
        {"fr_FR", "ja_JP.UTF-8", "de_DE.UTF-8", "French"},
        {"", "", "de_AT@euro", "German"},
        {nullptr, nullptr, "C", "English"},
        {nullptr, nullptr, "POSIX", "English"},
        {nullptr, nullptr, nullptr, "English"},
        {nullptr, nullptr, "xx_YY.UTF-8", "xx"},
    };
    for (const auto& c : cases)
    {
        // Set anew for each row, in place of the fixture's values, so that no row sees the
        // variables of the row before.
        const TEnvVar all("LC_ALL", c.all);
        const TEnvVar messages("LC_MESSAGES", c.messages);
        const TEnvVar lang("LANG", c.lang);
        EXPECT_EQ(gGetSystemLanguage(), CStringU(c.language)) << (c.lang ? c.lang : "(unset)");
    }
}

TEST_F(UiLanguageTest, WindowsFollowsTheSystemLanguageAndFallsBackToEnglish)
{
    {
        // The inner block ends this LANG before the French one is set below.
        const TEnvVar lang("LANG", "de_DE.UTF-8");
        EXPECT_TRUE(gSetLanguage(CStringU("Windows")));
        EXPECT_EQ(gGetLanguage(), CStringU("Windows"));
        EXPECT_EQ(gTr(u"__$$Translatable$$_&View"), CStringU("&Ansicht"));
    }
    const TEnvVar lang("LANG", "fr_FR.UTF-8");
    // An empty name is taken as "Windows". The call succeeds although the texts stay English: a
    // system language without a catalog is no error, unlike a language asked for by name.
    EXPECT_TRUE(gSetLanguage(CStringU()));
    EXPECT_EQ(gGetLanguage(), CStringU("Windows"));
    EXPECT_EQ(gTr(u"__$$Translatable$$_&View"), CStringU("&View"));
}

TEST_F(UiLanguageTest, TheLanguageListMarksAnUnsupportedSystemLanguageAndSelectsTheCurrentOne)
{
    TLanguageMap installed;
    installed.emplace(CStringIU(CStringU("German")), CStringIU(CStringU("German")));

    // The arguments are the installed languages, the system language and the current choice.
    // French is not installed, which gives the "not supported" mark.
    TLanguageChoices french = gBuildLanguageChoices(installed, CStringU("French"), CStringU("Windows"));
    EXPECT_EQ(french.entries,
              (std::vector<CStringU>{CStringU("System language (currently French - not supported)"),
                                     CStringU("English"), CStringU("German")}));
    // Runs parallel to entries: the same index gives the name to store for the line shown.
    EXPECT_EQ(french.languages,
              (std::vector<CStringU>{CStringU("Windows"), CStringU("English"), CStringU("German")}));
    EXPECT_EQ(french.selection, 0);
    EXPECT_EQ(gLanguageOfEntry(french, 0), CStringU("Windows"));
    EXPECT_EQ(gLanguageOfEntry(french, 1), CStringU("English"));
    // The list has indices 0 to 2, so 3 is out of range and yields an empty name.
    EXPECT_EQ(gLanguageOfEntry(french, 3), CStringU());

    // English is always in the list, so an English system is supported.
    const TLanguageChoices english = gBuildLanguageChoices({}, CStringU("English"), CStringU("german"));
    EXPECT_EQ(english.systemEntry, CStringU("System language (currently English)"));
    EXPECT_EQ(english.entries.size(), 2u);
    EXPECT_EQ(english.selection, -1);

    // The current language is compared without regard to case, and an empty one selects the system
    // entry.
    EXPECT_EQ(gBuildLanguageChoices(installed, CStringU("German"), CStringU("GERMAN")).selection, 2);
    EXPECT_EQ(gBuildLanguageChoices(installed, CStringU("German"), CStringU()).selection, 0);
}

// In a German interface the list says what it means in German, the languages by their German
// names, and its entries still stand for the names the setting stores.
TEST_F(UiLanguageTest, TheLanguageListIsShownInTheInterfaceLanguage)
{
    // Has to come before the list is built, as the entries are worded in the language applied at
    // that moment.
    ASSERT_TRUE(gSetLanguage(CStringU("German")));
    TLanguageMap installed;
    installed.emplace(CStringIU(CStringU("German")), CStringIU(CStringU("German")));
    // A language the catalog has no name for, so it is shown under its own name.
    installed.emplace(CStringIU(CStringU("Klingon")), CStringIU(CStringU("Klingon")));
    const TLanguageChoices choices = gBuildLanguageChoices(installed, CStringU("French"), CStringU("German"));
    EXPECT_EQ(
        choices.entries,
        (std::vector<CStringU>{CStringU("Systemsprache (derzeit Franz\u00f6sisch - nicht unterst\u00fctzt)"),
                               CStringU("Englisch"), CStringU("Deutsch"), CStringU("Klingon")}));
    EXPECT_EQ(choices.languages, (std::vector<CStringU>{CStringU("Windows"), CStringU("English"),
                                                        CStringU("German"), CStringU("Klingon")}));
    // The current language is matched against the stored name "German", not against the "Deutsch"
    // on display.
    EXPECT_EQ(choices.selection, 2);
    EXPECT_EQ(gLanguageOfEntry(choices, 2), CStringU("German"));
    EXPECT_EQ(gLanguageDisplayName(CStringU("german")), CStringU("Deutsch"));
    EXPECT_TRUE(gSetLanguage(CStringU("English")));
    EXPECT_EQ(gLanguageDisplayName(CStringU("German")), CStringU("German"));
}

TEST_F(UiLanguageTest, TheStoredLanguageIsReadAsTheSystemLanguageWhenMissingOrBlank)
{
    const char16_t* key = u"Software\\Quenby EDA\\Plexa\\General";
    EXPECT_EQ(gReadStoredLanguage(), CStringU("Windows"));
    ASSERT_TRUE(gRegWriteString(kRegCurrentUser, key, u"UserInterfaceLanguageZMC", u"   "));
    EXPECT_EQ(gReadStoredLanguage(), CStringU("Windows"));
    // A number under the same name, in place of a string, is also read as the system language.
    ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, key, u"UserInterfaceLanguageZMC", std::uint32_t(7)));
    EXPECT_EQ(gReadStoredLanguage(), CStringU("Windows"));

    const char16_t* general = u"Software\\Quenby EDA\\ZMC\\General";
    // The flag starts at 1 so that the 0 read at the end can come only from gStoreLanguage, which
    // resets it along with storing the name.
    ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, general, u"VerificationWndFontChanged", std::uint32_t(1)));
    gStoreLanguage(CStringU("German"));
    EXPECT_EQ(gReadStoredLanguage(), CStringU("German"));
    // Neither 0 nor 1, so a read that leaves the variable alone cannot pass for a result.
    std::uint32_t fontChosen = 9;
    EXPECT_TRUE(gRegReadDword(kRegCurrentUser, general, u"VerificationWndFontChanged", &fontChosen));
    EXPECT_EQ(fontChosen, 0u);
}

// A German interface under a comma-decimal process locale: a saved setup keeps its numbers
// and a number printed for the log keeps its point.
TEST_F(UiLanguageTest, NumbersKeepTheirPointInGermanUnderACommaLocale)
{
    // Copied at once, because a later setlocale call may overwrite the string the pointer refers
    // to.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    const std::locale savedCpp;
    bool isCommaLocale = false;
    // The decimal point is checked as well as the name, since the test proves nothing under a
    // locale that prints a point anyway.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',')
        {
            isCommaLocale = true;
            break;
        }
    if (!isCommaLocale)
    {
        // Needed even though no name passed: one may have been accepted by setlocale and then
        // failed the check for a comma.
        std::setlocale(LC_ALL, savedC.c_str());
        GTEST_SKIP() << "no comma-decimal locale is installed";
    }
    ASSERT_TRUE(gSetLanguage(CStringU("German")));

    TSetup setup;
    // Both values have a fraction, so a comma would show, and both are exact in binary, so they
    // can be compared with EXPECT_EQ after the round trip.
    setup.deviceParams->valueTolerance = 2.5;
    setup.deviceParams->geometricTolerance = 0.125;
    const std::filesystem::path file = m_settings.Folder() / "numbers.vdb";
    const CStringU path(file.string());
    setup.files->setupFolder = CStringU(m_settings.Folder().string()).ToWide();
    const bool isSaved = gVdbTransfer(path, &setup, true, kVdbProgramVersion);
    // A second setup, so that the numbers compared below come out of the file and not from the
    // object that was saved.
    TSetup loaded;
    const bool isLoaded = gVdbTransfer(path, &loaded, false, kVdbProgramVersion);
    CStringW option;
    setup.deviceParams->FormatValueTolerance(option);
    const CStringU logged = gFormat(CStringU("%g %.3f"), 0.5, 1234.5);

    // The results are held in variables up to here because a failing ASSERT leaves the test at
    // once, and the comma locale would then stay on for the tests that follow.
    std::setlocale(LC_ALL, savedC.c_str());
    std::locale::global(savedCpp);
    ASSERT_TRUE(isSaved);
    ASSERT_TRUE(isLoaded);
    EXPECT_EQ(loaded.deviceParams->valueTolerance, 2.5);
    EXPECT_EQ(loaded.deviceParams->geometricTolerance, 0.125);
    EXPECT_EQ(CStringU(option), CStringU("-dv2.500"));
    EXPECT_EQ(logged, CStringU("0.5 1234.500"));
}
