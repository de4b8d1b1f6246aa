// The editors' stored settings.
#include "app/EditorSettings.h"

#include "util/Registry.h"

namespace
{

const char16_t* const kEditorKey = u"Software\\Quenby EDA\\ZMC\\Editor";
const char16_t* const kAutoLoadName = u"AutoLoad";

} // namespace

int gGetRegistryAutoLoad()
{
    std::uint32_t mode = kAutoLoadAsk;
    if (!gRegReadDword(kRegCurrentUser, kEditorKey, kAutoLoadName, &mode))
        return kAutoLoadAsk;
    return static_cast<int>(mode);
}

bool gSetRegistryAutoLoad(int mode)
{
    return gRegWriteDword(kRegCurrentUser, kEditorKey, kAutoLoadName, static_cast<std::uint32_t>(mode));
}
