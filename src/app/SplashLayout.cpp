// Size, place and timing of the start-up splash.
#include "app/SplashLayout.h"

// Works out the splash's size, place and next step from the values passed in, touching no window
// or clock.
TSize gSplashSize(int pictureWidth, int pictureHeight, int scalePercent)
{
    return TSize{scalePercent * pictureWidth / 100, scalePercent * pictureHeight / 100};
}

TRect gSplashRect(TSize size, const std::optional<TWindowPlacement>& mainPlacement,
                  const std::vector<TRect>& workAreas)
{
    if (mainPlacement)
    {
        const TRect centred = gCenteredRect(mainPlacement->normal, size.width, size.height);
        return gClipOrCenterRectToMonitor(centred, workAreas, kPlaceCenter);
    }
    // Without any work area a default rectangle stands in, as front() needs a non-empty list.
    const TRect desktop = workAreas.empty() ? TRect{} : workAreas.front();
    return gCenteredRect(desktop, size.width, size.height);
}

TSplashStep gSplashStep(double elapsedMs)
{
    // Both limits are inclusive: 1500 still waits, and 3000 still shows the main window.
    if (elapsedMs <= kSplashShowMainMs)
        return kSplashWait;
    if (elapsedMs <= kSplashCloseMs)
        return kSplashShowMain;
    return kSplashClose;
}
