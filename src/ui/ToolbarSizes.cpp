// Toolbar image sizes, the Button Size commands and the stored command-bar layout.
#include "ui/ToolbarSizes.h"

#include "strings/Format.h"
#include "ui/CommandRules.h"
#include "util/Registry.h"

#include <algorithm>

namespace
{

// Converts between toolbar image sizes, their indexes in kToolbarIconSizes and the Button Size
// commands, and keeps the command-bar layout in the current user's registry settings. An automatic
// size is computed from the screen scale and then rounded down to a listed size. Index -1 stands
// for "Auto" in the stored state, where it is expressed by having no value at all.
constexpr int kAutoBaseSize = 16;
constexpr int kLargestSize = 256;

const char16_t* const kToolbarVisibleName = u"ToolbarVisible";
const char16_t* const kStatusBarVisibleName = u"StatusBarVisible";
const char16_t* const kIconIndexName = u"ButtonSize";

bool gReadFlag(const char16_t* name, bool fallback)
{
    // A value that cannot be read gives the fallback; any nonzero number counts as true.
    std::uint32_t value = 0;
    if (!gRegReadDword(kRegCurrentUser, kCommandBarsKey, name, &value))
        return fallback;
    return value != 0;
}

} // namespace

int gToolbarSizeCount()
{
    return static_cast<int>(kToolbarIconSizes.size());
}

int gToolbarSizeOf(int index, int currentIndex)
{
    // The current index is clamped as well, so the lookup stays in range: -1 with a current index
    // of -1 gives 16.
    if (index < 0 || index >= gToolbarSizeCount())
        index = std::clamp(currentIndex, 0, gToolbarSizeCount() - 1);
    return kToolbarIconSizes[index];
}

int gToolbarIndexForSize(int size)
{
    // Relies on the sizes ascending, since the last one that fits wins: 40 gives index 2 (32), and
    // 10 stays at index 0.
    int index = 0;
    for (int i = 0; i < gToolbarSizeCount(); ++i)
        if (kToolbarIconSizes[i] <= size)
            index = i;
    return index;
}

int gAutoToolbarSize(int scalePercent)
{
    // Multiplies before dividing to keep the fraction: 150 percent gives 24, 125 gives 20, which
    // the index lookup then lowers to 16.
    return std::min(kLargestSize, kAutoBaseSize * std::max(scalePercent, 1) / 100);
}

int gToolbarIndexForCommand(int commandId, int scalePercent)
{
    if (commandId == kCmdButtonSizeAuto)
        return gToolbarIndexForSize(gAutoToolbarSize(scalePercent));
    const int index = commandId - kCmdButtonSizeFirst;
    return index >= 0 && index < gToolbarSizeCount() ? index : -1;
}

CStringU gToolbarSizeLabel(int index)
{
    const int size = gToolbarSizeOf(index, 0);
    return gFormat(CStringU("%d x %d"), size, size);
}

TCommandBarsState gLoadCommandBars()
{
    TCommandBarsState state;
    state.toolbarVisible = gReadFlag(kToolbarVisibleName, true);
    state.statusBarVisible = gReadFlag(kStatusBarVisibleName, true);
    std::uint32_t index = 0;
    // Compared unsigned before the cast, so a huge stored number cannot turn into a negative
    // index; a rejected one leaves "Auto".
    if (gRegReadDword(kRegCurrentUser, kCommandBarsKey, kIconIndexName, &index) &&
        index < static_cast<std::uint32_t>(gToolbarSizeCount()))
        state.iconIndex = static_cast<int>(index);
    return state;
}

bool gSaveCommandBars(const TCommandBarsState& state)
{
    bool ok = gRegWriteDword(kRegCurrentUser, kCommandBarsKey, kToolbarVisibleName,
                             std::uint32_t{state.toolbarVisible ? 1u : 0u});
    // The write stands before "&& ok" so that it still happens when the previous one failed.
    ok = gRegWriteDword(kRegCurrentUser, kCommandBarsKey, kStatusBarVisibleName,
                        std::uint32_t{state.statusBarVisible ? 1u : 0u}) &&
         ok;
    // For "Auto" the stored index is deleted, otherwise the next load would bring the old size
    // back.
    if (state.iconIndex >= 0)
        ok = gRegWriteDword(kRegCurrentUser, kCommandBarsKey, kIconIndexName,
                            static_cast<std::uint32_t>(state.iconIndex)) &&
             ok;
    else
        gRegDeleteValue(kRegCurrentUser, kCommandBarsKey, kIconIndexName);
    return ok;
}
