// The toolkit's translations, served from the interface language's catalog.
#include "app/wx/ToolkitCatalog.h"

#include "app/UiLanguage.h"
#include "util/FileSystem.h"

#include <wx/buffer.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <cstring>
#include <string>

namespace
{

// The texts the toolkit shows in the program's windows, listed so that the catalogs carry
// them: its standard buttons, its search dialog, its print preview and printing progress,
// and its progress dialog.
[[maybe_unused]] constexpr const char16_t* kToolkitTexts[] = {
    u"__$$Translatable$$_&OK",
    u"__$$Translatable$$_&Cancel",
    u"__$$Translatable$$_&Yes",
    u"__$$Translatable$$_&No",
    u"__$$Translatable$$_&Close",
    u"__$$Translatable$$_&Apply",
    u"__$$Translatable$$_&Help",
    u"__$$Translatable$$_&Find...",
    u"__$$Translatable$$_&Replace",
    u"__$$Translatable$$_Replace &all",
    u"__$$Translatable$$_Search for:",
    u"__$$Translatable$$_Replace with:",
    u"__$$Translatable$$_Whole word",
    u"__$$Translatable$$_Match case",
    u"__$$Translatable$$_Search direction",
    u"__$$Translatable$$_Up",
    u"__$$Translatable$$_Down",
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

// A compiled catalog is never this large.
constexpr std::int64_t kCatalogSizeLimit = 64 * 1024 * 1024;
// The toolkit picks a catalog by language code; the one it is given serves every code.
constexpr char kLanguageCode[] = "xx";

// Gives the toolkit the bytes of one compiled catalog for every text domain it asks for.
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
    const CStringU path = gCurrentCatalogFile();
    std::string bytes;
    if (path.IsEmpty() || gReadWholeFile(path.GetUtf8(), bytes, kCatalogSizeLimit) != TReadResult::kRead)
    {
        // NOTE: without translations the toolkit shows its texts in English.
        wxTranslations::Set(nullptr);
        return;
    }
    auto* translations = new wxTranslations;
    translations->SetLoader(new TCatalogLoader(std::move(bytes)));
    translations->SetLanguage(kLanguageCode);
    {
        // NOTE: a catalog the toolkit cannot read leaves its texts English; it would say so
        // in a message box of its own.
        wxLogNull quiet;
        translations->AddStdCatalog();
    }
    wxTranslations::Set(translations);
}
