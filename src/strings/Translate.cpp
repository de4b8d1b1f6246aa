// The translation call: the registered catalog's text for the English text, else the English
// text itself with the marker removed.
#include "strings/Translate.h"

#include <atomic>
#include <string_view>

namespace
{

std::atomic<const ITextCatalog*> gTextCatalog{nullptr};

} // namespace

void gSetTextCatalog(const ITextCatalog* catalog)
{
    gTextCatalog.store(catalog);
}

CStringW gTranslate(const char16_t* text)
{
    if (!text)
        return CStringW();
    const std::u16string_view view(text);
    const std::u16string_view marker(kTranslatableMarker);
    const std::u16string_view english =
        view.substr(0, marker.size()) == marker ? view.substr(marker.size()) : view;
    if (const ITextCatalog* catalog = gTextCatalog.load())
    {
        const CStringU key{CStringW(english)};
        if (const std::string* text = catalog->Find(std::string(key.GetUtf8())))
            return CStringU(text->c_str()).ToWide();
    }
    return CStringW(english);
}

CStringU gTranslateU(const char16_t* text)
{
    return CStringU(gTranslate(text));
}
