// The toolkit's translations: a compiled catalog of the toolkit's texts made in memory.
#include "app/wx/ToolkitCatalog.h"

#include "strings/Translate.h"

#include <wx/buffer.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

namespace
{

// The texts the toolkit shows in the program's windows, as the toolkit writes them.
constexpr const char16_t* kToolkitTexts[] = {
    u"__$$Translatable$$_&Replace",
    u"__$$Translatable$$_Replace &all",
    u"__$$Translatable$$_Search for:",
    u"__$$Translatable$$_Replace with:",
    u"__$$Translatable$$_Whole word",
    u"__$$Translatable$$_Match case",
    u"__$$Translatable$$_Search direction",
    u"__$$Translatable$$_Up",
    u"__$$Translatable$$_Down",
    u"__$$Translatable$$_&Close",
    u"__$$Translatable$$_&Print...",
    u"__$$Translatable$$_First page",
    u"__$$Translatable$$_Previous page",
    u"__$$Translatable$$_Next page",
    u"__$$Translatable$$_Last page",
    u"__$$Translatable$$_Zoom In",
    u"__$$Translatable$$_Zoom Out",
    u"__$$Translatable$$_Close this window",
    u"__$$Translatable$$_Page %d of %d",
    u"__$$Translatable$$_Page %d",
    u"__$$Translatable$$_Print Preview",
    u"__$$Translatable$$_Printing",
    u"__$$Translatable$$_Printing page %d",
    u"__$$Translatable$$_Printing page %d of %d",
    u"__$$Translatable$$_Elapsed time:",
    u"__$$Translatable$$_Estimated time:",
    u"__$$Translatable$$_Remaining time:",
    u"__$$Translatable$$_Unknown",
};

// The toolkit picks a catalog by language code; the one it is given serves every code.
constexpr char kLanguageCode[] = "xx";

void gAppendWord(std::string& bytes, std::uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((word >> shift) & 0xff));
}

// The bytes of a compiled catalog (GNU .mo, little-endian, no hash table) of the texts.
std::string gCompileCatalog(const std::map<std::string, std::string>& texts)
{
    const auto count = static_cast<std::uint32_t>(texts.size());
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + 8 * count;
    std::uint32_t offset = translations + 8 * count;
    std::string tables;
    std::string strings;
    // The originals' table, then the translations' table; each string ends with a zero byte.
    for (const bool isTranslation : {false, true})
        for (const auto& [english, translated] : texts)
        {
            const std::string& text = isTranslation ? translated : english;
            gAppendWord(tables, static_cast<std::uint32_t>(text.size()));
            gAppendWord(tables, offset);
            strings += text;
            strings.push_back('\0');
            offset += static_cast<std::uint32_t>(text.size()) + 1;
        }
    std::string bytes;
    for (const std::uint32_t word : {0x950412deu, 0u, count, originals, translations, 0u, offset})
        gAppendWord(bytes, word);
    return bytes + tables + strings;
}

// Gives the toolkit one compiled catalog for every text domain it asks for.
class TCatalogLoader : public wxTranslationsLoader
{
public:
    explicit TCatalogLoader(std::string bytes) : m_bytes(std::move(bytes)) {}

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString&) override
    {
        wxCharBuffer data(m_bytes.size());
        std::memcpy(data.data(), m_bytes.data(), m_bytes.size());
        return wxMsgCatalog::CreateFromData(data, domain);
    }
    wxArrayString GetAvailableTranslations(const wxString&) const override
    {
        wxArrayString codes;
        codes.push_back(kLanguageCode);
        return codes;
    }

private:
    std::string m_bytes; // the compiled catalog
};

} // namespace

void gInstallToolkitCatalog()
{
    std::map<std::string, std::string> texts;
    for (const char16_t* text : kToolkitTexts)
    {
        const std::u16string_view english =
            std::u16string_view(text).substr(std::u16string_view(kTranslatableMarker).size());
        const std::string original = CStringU(CStringW(english)).GetUtf8();
        if (std::string translated = gTranslateU(text).GetUtf8(); translated != original)
            texts.emplace(original, std::move(translated));
    }
    if (texts.empty())
    {
        // NOTE: without translations the toolkit shows its texts in English.
        wxTranslations::Set(nullptr);
        return;
    }
    texts.emplace(std::string(), "Content-Type: text/plain; charset=UTF-8\n");
    auto* translations = new wxTranslations;
    translations->SetLoader(new TCatalogLoader(gCompileCatalog(texts)));
    translations->SetLanguage(kLanguageCode);
    {
        // NOTE: a catalog the toolkit cannot read leaves its texts English; it would say so
        // in a message box of its own.
        wxLogNull quiet;
        translations->AddStdCatalog();
    }
    wxTranslations::Set(translations);
}
