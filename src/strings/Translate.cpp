// The English fallback of the translation call: the marker is removed, the text kept.
#include "strings/Translate.h"

#include <string_view>

CStringW gTranslate(const char16_t* text)
{
    if (!text)
        return CStringW();
    const std::u16string_view view(text);
    const std::u16string_view marker(kTranslatableMarker);
    if (view.substr(0, marker.size()) == marker)
        return CStringW(view.substr(marker.size()));
    return CStringW(view);
}

CStringU gTranslateU(const char16_t* text)
{
    return CStringU(gTranslate(text));
}
