// The outcome builders and text comparisons shared by the page rules.
#include "setupui/PageCommon.h"

#include <cstring>

TPageOutcome gRefusedOutcome(const CStringU& message, TPageMessageIcon icon, int control,
                             const CStringU& text)
{
    TPageOutcome outcome;
    outcome.isAccepted = false;
    outcome.message = message;
    outcome.icon = icon;
    outcome.focusControl = control;
    // Set even for an empty text, so a caller can have the control cleared.
    outcome.setsControlText = true;
    outcome.controlText = text;
    return outcome;
}

bool gSameText(const CStringU& a, const CStringU& b)
{
    // The lengths are compared first, so memcmp reads no further than either text reaches.
    return a.GetByteLength() == b.GetByteLength() &&
           std::memcmp(a.GetUtf8(), b.GetUtf8(), static_cast<std::size_t>(a.GetByteLength())) == 0;
}

bool gModelListChanged(const CStringW& stored, const CStringU& typed)
{
    // "NMOS" typed over a stored "nmos" gives false, whereas gSameText would call the two
    // different.
    return typed.CompareNoCaseW(stored) != 0;
}
