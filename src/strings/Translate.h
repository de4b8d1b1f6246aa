// The translation call wrapped around every user-visible text. A display text is written in
// the program as a literal beginning with the marker "__$$Translatable$$_" followed by the
// English text; the call returns the text in the user's language. Until catalogs exist (they
// come with the window application) it returns the English text with the marker removed.
#pragma once

#include "strings/CStringU.h"

// The marker in front of every translatable literal.
inline constexpr char16_t kTranslatableMarker[] = u"__$$Translatable$$_";

// The display text of a translatable literal (the marker is optional).
CStringW gTranslate(const char16_t* text);

// The same as a CStringU, ready to be used as a format.
CStringU gTranslateU(const char16_t* text);
