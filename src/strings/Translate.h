// The translation call wrapped around every user-visible text. A display text is written in
// the program as a literal beginning with the marker "__$$Translatable$$_" followed by the
// English text; the call returns the text in the user's language: the translation that the
// registered catalog holds for the English text, else the English text with the marker
// removed. Without a catalog (the command line, the engine's tests) every text is English.
#pragma once

#include "strings/CStringU.h"

#include <string>

// The marker in front of every translatable literal.
inline constexpr char16_t kTranslatableMarker[] = u"__$$Translatable$$_";

// The display text of a translatable literal (the marker is optional).
CStringW gTranslate(const char16_t* text);

// The same as a CStringU, ready to be used as a format.
CStringU gTranslateU(const char16_t* text);

// A table of translations, keyed by the English text (UTF-8, marker removed).
class ITextCatalog
{
public:
    virtual ~ITextCatalog() = default;
    // The translation of the English text (UTF-8), or null when the catalog has none.
    virtual const std::string* Find(const std::string& english) const = 0;
};

// Registers the catalog the translation call uses from then on (null: English). The caller
// keeps it alive while it is registered.
void gSetTextCatalog(const ITextCatalog* catalog);
