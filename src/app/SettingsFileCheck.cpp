// The start-up check of the user's settings file.
#include "app/SettingsFileCheck.h"

#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/SettingsStore.h"

namespace
{

// The first %s takes the file's path and the second a reason, in the order gUnusableSettingsText
// passes them. Each reason below ends with its own full stop, so none follows the second %s.
const char16_t* const kTextUnusableSettings =
    u"__$$Translatable$$_The settings file %s cannot be used: %s\n\nRecent files, the verification "
    u"queue and the window's place are not read from it, and nothing is saved into it; the file "
    u"is left as it is. Move it away to start with new settings.";
const char16_t* const kTextTooLarge = u"__$$Translatable$$_it is larger than 64 MB.";
const char16_t* const kTextDamaged = u"__$$Translatable$$_it is damaged or not a settings file.";
const char16_t* const kTextUnreadable = u"__$$Translatable$$_it cannot be read.";

} // namespace

CStringU gUnusableSettingsText()
{
    const char16_t* reason = nullptr;
    switch (gStoreFileState(TStoreRoot::kUser))
    {
    case TStoreFileState::kUsable:
        return CStringU();
    case TStoreFileState::kTooLarge:
        reason = kTextTooLarge;
        break;
    case TStoreFileState::kDamaged:
        reason = kTextDamaged;
        break;
    // Any state other than the three above counts as unreadable, so reason is never null when it
    // reaches the translation below.
    default:
        reason = kTextUnreadable;
        break;
    }
    // The reason is translated separately, before it is inserted into the translated sentence.
    return gFormat(gTranslateU(kTextUnusableSettings), CStringU::FromRaw(gStoreFilePath(TStoreRoot::kUser)),
                   gTranslateU(reason));
}
