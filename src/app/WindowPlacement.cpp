// Placement texts in the settings store and the rectangle arithmetic of placing windows.
#include "app/WindowPlacement.h"

#include "util/Registry.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

// No screen is this large; a stored rectangle beyond it is damage, not a placement.
constexpr int kLargestCoordinate = 1 << 20;

// Reads one decimal number (an optional '-' and digits) at text and moves past it.
bool gReadNumber(const char*& text, const char* end, int& value)
{
    // from_chars ignores the locale and takes no leading space or '+'. A number too large for int
    // comes back as an error, so "99999999999" is refused, not wrapped.
    const auto [next, error] = std::from_chars(text, end, value);
    if (error != std::errc() || next == text)
        return false;
    text = next;
    return true;
}

std::int64_t gOverlapArea(const TRect& a, const TRect& b)
{
    const std::int64_t width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const std::int64_t height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Both signs are tested before multiplying: rectangles apart by 10 on both axes give -10 and
    // -10, whose product would pass for an overlap of 100.
    return width > 0 && height > 0 ? width * height : 0;
}

std::int64_t gCentreDistance(const TRect& a, const TRect& b)
{
    // One operand is widened first so that the subtraction runs in 64 bits. The distance stays
    // squared, which is enough to compare two of them.
    const std::int64_t dx = std::int64_t{gMidpoint(a.left, a.right)} - gMidpoint(b.left, b.right);
    const std::int64_t dy = std::int64_t{gMidpoint(a.top, a.bottom)} - gMidpoint(b.top, b.bottom);
    return dx * dx + dy * dy;
}

// Moves [start, start + size) into [low, high); a span longer than the range starts at low.
int gClipSpan(int start, int size, int low, int high)
{
    // The upper limit is applied first so that the lower one wins. In [0, 1920) a span of 400 at
    // 1800 moves to 1520; one of 2000 goes to -80 and then back to 0.
    if (start + size > high)
        start = high - size;
    return std::max(start, low);
}

} // namespace

CStringU gFormatPlacement(const TWindowPlacement& placement)
{
    const TRect& r = placement.normal;
    std::string text = std::to_string(placement.showState);
    for (int value : {r.left, r.top, r.right, r.bottom})
        text += "," + std::to_string(value);
    return CStringU(text);
}

bool gParsePlacement(const CStringU& text, TWindowPlacement& placement)
{
    const char* p = text.GetUtf8();
    const char* const end = text.GetUtf8End();
    int values[5] = {};
    for (int i = 0; i < 5; ++i)
    {
        // Every number but the first needs a comma before it; the end is tested first so that
        // nothing is read past the text.
        if (i > 0 && (p == end || *p++ != ','))
            return false;
        if (!gReadNumber(p, end, values[i]))
            return false;
    }
    if (p != end || values[0] < kShowNormal || values[0] > kShowMaximized)
        return false;
    const TRect rect{values[1], values[2], values[3], values[4]};
    // Widened before abs, because the magnitude of the smallest int does not fit an int.
    for (int v : values)
        if (std::abs(static_cast<long long>(v)) > kLargestCoordinate)
            return false;
    if (rect.IsEmpty())
        return false;
    placement.showState = values[0];
    placement.normal = rect;
    return true;
}

bool gReadWindowPlacement(TWindowPlacement& placement, const char16_t* valueName)
{
    CStringW text;
    return gRegReadString(kRegCurrentUser, kPlacementKey, valueName, &text) &&
           gParsePlacement(CStringU(text), placement);
}

bool gWriteWindowPlacement(const TWindowPlacement& placement, const char16_t* valueName)
{
    return gRegWriteString(kRegCurrentUser, kPlacementKey, valueName,
                           gFormatPlacement(placement).ToWide().c_str());
}

// For -3 and 2 the shared bits are 0 and the differing ones -1, which shifts to -1: the middle,
// -0.5, rounded down.
int gMidpoint(int a, int b)
{
    // NOTE: the shared bits plus half of the differing ones: the sum a + b could overflow.
    return (a & b) + ((a ^ b) >> 1);
}

TRect gCenteredRect(const TRect& around, int width, int height)
{
    const int x = gMidpoint(around.left, around.right) - width / 2;
    const int y = gMidpoint(around.top, around.bottom) - height / 2;
    return TRect{x, y, x + width, y + height};
}

TRect gClipOrCenterRectToMonitor(const TRect& rect, const std::vector<TRect>& workAreas, unsigned flags)
{
    if (workAreas.empty())
        return rect;
    const TRect* area = &workAreas.front();
    // Below any real overlap, so the first area is taken even when the rectangle misses it.
    std::int64_t bestOverlap = -1;
    for (const TRect& candidate : workAreas)
    {
        const std::int64_t overlap = gOverlapArea(rect, candidate);
        // Distance decides only while no area overlaps; once one does, only a larger overlap
        // replaces it, and the earlier area wins a tie.
        if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 &&
                                      gCentreDistance(rect, candidate) < gCentreDistance(rect, *area)))
        {
            area = &candidate;
            bestOverlap = overlap;
        }
    }
    const int width = rect.Width();
    const int height = rect.Height();
    if (flags & kPlaceCenter)
        return gCenteredRect(*area, width, height);
    const int left = gClipSpan(rect.left, width, area->left, area->right);
    const int top = gClipSpan(rect.top, height, area->top, area->bottom);
    return TRect{left, top, left + width, top + height};
}
