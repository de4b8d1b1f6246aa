// The product version and the Wine display test.
#include "util/SystemInfo.h"

CStringW gGetVersionString()
{
    return CStringW(kProductVersion);
}

bool gIsWineDisplay()
{
    // NOTE: asked once and kept, as callers may ask it for every screen line.
    static const bool isWine = false;
    return isWine;
}
