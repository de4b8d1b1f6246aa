// The translator's entry points.
#include "app/UiLanguage.h"

#include "util/FileSystem.h"
#include "util/Path.h"
#include "util/Registry.h"

#include <algorithm>

namespace
{

const char16_t* const kLanguageKey = u"Software\\Quenby EDA\\ZMC\\Settings";
const char16_t* const kLanguageValue = u"UserInterfaceLanguageZMC";

bool gIsDesktopLanguage(const CStringU& name)
{
    return name.IsEmpty() || name.EqualsA("Windows");
}

} // namespace

bool gInitializeTranslator()
{
    return true;
}

void gUninitializeTranslator() {}

CStringU gGetLanguage()
{
    CStringW name;
    if (!gRegReadString(kRegCurrentUser, kLanguageKey, kLanguageValue, &name))
        return CStringU();
    return CStringU(name);
}

bool gSetLanguage(const CStringU& name)
{
    if (!gIsDesktopLanguage(name))
    {
        const std::vector<CStringU> languages = gEnumerateLanguages(gTranslationFolder());
        if (std::find(languages.begin(), languages.end(), name) == languages.end())
            return false;
    }
    return gRegWriteString(kRegCurrentUser, kLanguageKey, kLanguageValue, name.ToWide().c_str());
}

std::vector<CStringU> gEnumerateLanguages(const CStringU& folder)
{
    std::vector<CStringU> names;
    for (const CStringU& file : gListFolder(folder))
        if (gGetFileExtension(file).EqualsA("po"))
            names.push_back(gGetFileTitle(file));
    std::sort(names.begin(), names.end());
    return names;
}

CStringU gTranslationFolder()
{
    return gMakeAbsolutePath(gGetExecutableFolder(), CStringU("res/lang"));
}
