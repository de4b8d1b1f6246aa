// Window placements: their stored text, the monitor arithmetic, the splash's size, place
// and timing, and the toolbar's sizes and stored layout.
#include "app/WindowPlacement.h"
#include "app/SplashLayout.h"
#include "ui/CommandRules.h"
#include "ui/ToolbarSizes.h"

#include "app/AppTestSupport.h"
#include "util/Registry.h"

#include <climits>
#include <clocale>
#include <gtest/gtest.h>

namespace
{

// The text is the show state, then left, top, right and bottom, separated by commas without
// spaces.
TEST(WindowPlacement, TextRoundTripAndRefusals)
{
    const TWindowPlacement placement{kShowMaximized, TRect{-1200, 40, -100, 900}};
    EXPECT_EQ(gFormatPlacement(placement).GetRaw(), "3,-1200,40,-100,900");
    TWindowPlacement read;
    ASSERT_TRUE(gParsePlacement(gFormatPlacement(placement), read));
    EXPECT_EQ(read, placement);

    // Besides a wrong number of fields and stray characters, these have a state outside 1 to 3, no
    // width (left 0, right 0), a right edge left of the left one (10 and 5), a coordinate that
    // fits an int but is far too large, and 2147483648, one more than INT_MAX.
    for (const char* bad :
         {"", "1,0,0,100", "1,0,0,100,100,5", "4,0,0,100,100", "0,0,0,100,100", "1,0,0,0,100", "1,10,0,5,100",
          "1, 0,0,100,100", "1,0,0,100,100x", "1,0,0,99999999,100", "a,b,c,d,e", "1,0,0,100,2147483648"})
    {
        TWindowPlacement untouched{kShowNormal, TRect{1, 2, 3, 4}};
        EXPECT_FALSE(gParsePlacement(CStringU(bad), untouched)) << bad;
        // A refused text must leave the caller's rectangle as it was, so that a default put there
        // beforehand survives.
        EXPECT_EQ(untouched.normal, (TRect{1, 2, 3, 4})) << bad;
    }
}

// Numbers never go through the process locale.
TEST(WindowPlacement, StoreRoundTripUnderACommaLocale)
{
    TSettingsScope settings;
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied before the next setlocale call, which may overwrite the string behind the pointer.
    const std::string saved = previous ? previous : "C";
    // Where this locale is not installed the call changes nothing, and the round trip runs under
    // the previous one.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const TWindowPlacement placement{kShowNormal, TRect{10, 20, 1010, 1720}};
    ASSERT_TRUE(gWriteWindowPlacement(placement, kMainWindowPlacementName));
    TWindowPlacement read;
    EXPECT_TRUE(gReadWindowPlacement(read, kMainWindowPlacementName));
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(read, placement);
    // Placements are stored by name, so writing the main window's leaves the other one missing.
    EXPECT_FALSE(gReadWindowPlacement(read, kVerificationPlacementName));
    CStringW text;
    // The raw text shows that no digit grouping crept in: 1010 and not 1.010.
    ASSERT_TRUE(gRegReadString(kRegCurrentUser, kPlacementKey, kMainWindowPlacementName, &text));
    EXPECT_EQ(CStringU(text).GetRaw(), "1,10,20,1010,1720");
}

TEST(WindowPlacement, MidpointAndCentring)
{
    // Adding the two numbers first would overflow an int at either end of the range.
    EXPECT_EQ(gMidpoint(INT_MAX, INT_MAX - 2), INT_MAX - 1);
    EXPECT_EQ(gMidpoint(INT_MIN, INT_MIN + 2), INT_MIN + 1);
    // The half is rounded down, not toward zero: -1.5 gives -2, where plain int division would
    // give -1.
    EXPECT_EQ(gMidpoint(-3, 0), -2);
    EXPECT_EQ(gCenteredRect(TRect{0, 0, 1000, 800}, 518, 302), (TRect{241, 249, 759, 551}));
}

// Monitors side by side: the one overlapped most, else the nearest, takes the rectangle.
TEST(WindowPlacement, ClipOrCentreOnTheRightMonitor)
{
    const std::vector<TRect> monitors = {TRect{0, 0, 1920, 1040}, TRect{1920, 0, 3200, 1024}};
    // Clipping moves a rectangle and keeps its size. The one from 1700 to 2000 has 220 columns on
    // the first monitor and 80 on the second, so it goes left to end at 1920; the one from 1800 to
    // 2300 has 120 and 380 and goes right. One larger than the monitor starts at its top left
    // corner. Centring 500 x 300 on 1920 x 1040 gives 710, 370.
    const struct
    {
        TRect rect;
        unsigned flags;
        TRect placed;
    } cases[] = {
        {TRect{100, 100, 600, 400}, kPlaceClip, TRect{100, 100, 600, 400}},
        {TRect{1700, 100, 2000, 400}, kPlaceClip, TRect{1620, 100, 1920, 400}},
        {TRect{1800, 100, 2300, 400}, kPlaceClip, TRect{1920, 100, 2420, 400}},
        {TRect{-500, -300, 100, 100}, kPlaceClip, TRect{0, 0, 600, 400}},
        {TRect{5000, 2000, 5400, 2200}, kPlaceClip, TRect{2800, 824, 3200, 1024}},
        {TRect{0, 0, 4000, 2000}, kPlaceClip, TRect{0, 0, 4000, 2000}},
        {TRect{100, 100, 600, 400}, kPlaceCenter, TRect{710, 370, 1210, 670}},
        {TRect{2500, 900, 2700, 1000}, kPlaceCenter, TRect{2460, 462, 2660, 562}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gClipOrCenterRectToMonitor(c.rect, monitors, c.flags), c.placed) << c.rect.left;
    // Without monitors there is nothing to place it on, and the rectangle comes back unchanged.
    EXPECT_EQ(gClipOrCenterRectToMonitor(TRect{5, 6, 7, 8}, {}, kPlaceCenter), (TRect{5, 6, 7, 8}));
}

TEST(SplashLayout, SizePlaceAndTiming)
{
    EXPECT_EQ(gSplashSize(kSplashPictureWidth, kSplashPictureHeight, 100), (TSize{518, 302}));
    EXPECT_EQ(gSplashSize(kSplashPictureWidth, kSplashPictureHeight, 150), (TSize{777, 453}));
    // 518 x 302 at 125 percent is 647.5 x 377.5; the fractions are dropped.
    EXPECT_EQ(gSplashSize(kSplashPictureWidth, kSplashPictureHeight, 125), (TSize{647, 377}));

    const std::vector<TRect> monitors = {TRect{0, 0, 1920, 1080}, TRect{1920, 0, 3840, 1080}};
    // Without a stored place: centred on the desktop (the first monitor).
    EXPECT_EQ(gSplashRect(TSize{518, 302}, std::nullopt, monitors), (TRect{701, 389, 1219, 691}));
    // With the main window stored on the second monitor: on that monitor.
    const TWindowPlacement onSecond{kShowNormal, TRect{2000, 100, 2600, 500}};
    const TRect placed = gSplashRect(TSize{518, 302}, onSecond, monitors);
    EXPECT_GE(placed.left, 1920);
    EXPECT_EQ(placed.Width(), 518);

    // The limits belong to the earlier step: at exactly 1500 it still waits, and at exactly 3000
    // it still shows the main window.
    const struct
    {
        double elapsed;
        TSplashStep step;
    } steps[] = {{0, kSplashWait},        {1500, kSplashWait},    {1500.5, kSplashShowMain},
                 {3000, kSplashShowMain}, {3000.5, kSplashClose}, {1e9, kSplashClose}};
    for (const auto& s : steps)
        EXPECT_EQ(gSplashStep(s.elapsed), s.step) << s.elapsed;
}

TEST(ToolbarSizes, CommandsAndSizes)
{
    EXPECT_EQ(gToolbarSizeCount(), 7);
    // "Auto" picks the index by the display scale and stops at the last one, 6, however large the
    // scale. A command outside the range gives -1.
    const struct
    {
        int command;
        int scale;
        int index;
    } cases[] = {
        {kCmdButtonSizeAuto, 100, 0},       {kCmdButtonSizeAuto, 125, 0},
        {kCmdButtonSizeAuto, 150, 1},       {kCmdButtonSizeAuto, 200, 2},
        {kCmdButtonSizeAuto, 3200, 6},      {kCmdButtonSizeAuto, 10000, 6},
        {kCmdButtonSizeFirst, 100, 0},      {kCmdButtonSizeFirst + 6, 100, 6},
        {kCmdButtonSizeFirst + 7, 100, -1}, {kCmdButtonSizeAuto - 1, 100, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gToolbarIndexForCommand(c.command, c.scale), c.index) << c.command << " at " << c.scale;
    EXPECT_EQ(gToolbarSizeLabel(3).GetRaw(), "48 x 48");
    // The index -1 stands for no choice of its own, so the second argument decides; an index
    // beyond the seven sizes ends at 256.
    EXPECT_EQ(gToolbarSizeOf(-1, 2), 32);
    EXPECT_EQ(gToolbarSizeOf(9, 9), 256);
}

TEST(ToolbarSizes, CommandBarsLayoutIsKept)
{
    TSettingsScope settings;
    // Nothing is stored yet, so these are the defaults: both bars shown and the size on "Auto",
    // which is -1.
    TCommandBarsState state = gLoadCommandBars();
    EXPECT_TRUE(state.toolbarVisible);
    EXPECT_TRUE(state.statusBarVisible);
    EXPECT_EQ(state.iconIndex, -1);
    // The hidden toolbar and the size 4 differ from the defaults, so reading them back proves they
    // were stored.
    ASSERT_TRUE(gSaveCommandBars(TCommandBarsState{false, true, 4}));
    state = gLoadCommandBars();
    EXPECT_FALSE(state.toolbarVisible);
    EXPECT_EQ(state.iconIndex, 4);
    // "Auto" again forgets the stored size; a damaged size is not taken.
    ASSERT_TRUE(gSaveCommandBars(TCommandBarsState{true, true, -1}));
    EXPECT_EQ(gLoadCommandBars().iconIndex, -1);
    // Written past gSaveCommandBars: 99 is no index of the seven sizes, and loading falls back to
    // "Auto".
    ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, kCommandBarsKey, u"ButtonSize", std::uint32_t{99}));
    EXPECT_EQ(gLoadCommandBars().iconIndex, -1);
}

} // namespace
