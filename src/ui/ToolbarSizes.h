// The sizes of the toolbar's images and the "Button Size" commands that choose one: "Auto"
// (command 3100: 16 pixels scaled to the screen, at most 256) and one command per size
// (3101 + its index). The chosen index is kept under the command-bars settings.
#pragma once

#include "strings/CStringU.h"

#include <array>

// The image sizes, smallest first.
inline constexpr std::array<int, 7> kToolbarIconSizes = {16, 24, 32, 48, 64, 128, 256};

// The number of sizes.
int gToolbarSizeCount();
// The size of an index; the current size for -1 or any index out of range.
int gToolbarSizeOf(int index, int currentIndex);
// The index of the largest size not above the requested one (index 0 below the smallest).
int gToolbarIndexForSize(int size);
// The size "Auto" asks for at a screen scale in percent (100 at 96 dots per inch).
int gAutoToolbarSize(int scalePercent);

// The index a Button Size command chooses: "Auto" the index for the automatic size, 3101 + i
// the size i; -1 for any other command.
int gToolbarIndexForCommand(int commandId, int scalePercent);
// The label of a size's menu item, "%d x %d".
CStringU gToolbarSizeLabel(int index);

// The key and value under which the command bars' settings are kept.
inline constexpr char16_t kCommandBarsKey[] = u"Software\\Quenby EDA\\ZMC\\CommandBars";

// The command bars' layout kept from one start to the next.
struct TCommandBarsState
{
    bool toolbarVisible = true;
    bool statusBarVisible = true;
    int iconIndex = -1; // the chosen size, -1 for "Auto"
};
// Reads the stored layout; the defaults for what is not stored.
TCommandBarsState gLoadCommandBars();
// Stores the layout; false when it could not be written.
bool gSaveCommandBars(const TCommandBarsState& state);
