// System information: the product version text and whether the program runs on a Wine
// display. The rest of the system-information record (build date, processor and
// operating-system texts) is not built yet.
#pragma once

#include "strings/CStringU.h"

// The product version, the same whatever the build date.
inline constexpr const char16_t* kProductVersion = u"1.0.0";

// The product version text (kProductVersion).
CStringW gGetVersionString();

// True when the display belongs to Wine. Computed once per process; on Linux there is no
// Wine display, so the answer is false and callers take their native branch.
bool gIsWineDisplay();
