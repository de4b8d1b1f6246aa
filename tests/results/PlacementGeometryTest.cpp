// Angles, magnifications and placements of layout instances: the exact values the layout
// netlist's records must give, and composition along an instance path.
#include "results/PlacementGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

TEST(PlacementGeometry, AnglesFromDegreesRoundAndWrapIntoHalfOpenTurn)
{
    // Angles are whole millionths of a degree in the range above -180 up to and including 180, so
    // 270 becomes 270000000 - 360000000 = -90000000 and -180 becomes 180. Halves round away from
    // zero: 0.0000005 degrees is 0.5 units and gives 1. 1e12 degrees leaves 280 after whole turns,
    // hence -80; its unreduced value would not fit 32 bits. Values that are not finite give 0.
    const struct
    {
        double degrees;
        std::int32_t angle;
    } cases[] = {
        {270, -90000000}, {-180, 180000000}, {180, 180000000},       {540, 180000000},
        {0.0000005, 1},   {-0.0000005, -1},  {90.0000004, 90000000}, {-270, 90000000},
        {720.5, 500000},  {1e12, -80000000}, {std::nan(""), 0},      {-HUGE_VAL, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gAngleFromDegrees(c.degrees), c.angle) << c.degrees;
    EXPECT_EQ(gNormalizeAngle(-180000000), 180000000);
    EXPECT_EQ(gNormalizeAngle(180000001), -179999999);
    EXPECT_EQ(gAngleToRadians(0), 0.0);
}

TEST(PlacementGeometry, MagnificationsBecomeNearestFractions)
{
    // The sign sits in the numerator and zero is 0/1. A value too large for the fraction, or
    // infinite, also becomes 0/1.
    const struct
    {
        double value;
        std::int32_t num;
        std::int32_t den;
    } cases[] = {
        {0.5, 1, 2},       {1.25, 5, 4},
        {2.0 / 3.0, 2, 3}, {0.1, 1, 10},
        {7.3, 73, 10},     {3, 3, 1},
        {-0.5, -1, 2},     {0, 0, 1},
        {1e300, 0, 1},     {std::numeric_limits<double>::infinity(), 0, 1},
    };
    for (const auto& c : cases)
    {
        const TRational r(c.value);
        EXPECT_EQ(r.num, c.num) << c.value;
        EXPECT_EQ(r.den, c.den) << c.value;
    }
    // A zero denominator reads as 0.0 instead of being divided by.
    EXPECT_EQ(TRational(3, 0).ToDouble(), 0.0);
}

TEST(PlacementGeometry, RotationAndMirrorMapPoints)
{
    // The constructor takes degrees, and a positive angle turns clockwise with y pointing up: (x,
    // y) goes to (y, -x).
    const TPlacement turn(0, 0, 90, false, 1);
    TPointI p{1, 0};
    turn.ApplyToPoint(p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, -1);
    p = {0, 1};
    turn.ApplyToPoint(p);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 0);
    const TPlacement mirror(0, 0, 0, true, 1);
    p = {3, 4};
    mirror.ApplyToPoint(p);
    EXPECT_EQ(p.x, -3);
    EXPECT_EQ(p.y, 4);
    const TPlacement moved(7, -2, 0, false, 1);
    // The offset does not count here: only turn, mirror and magnification decide.
    EXPECT_TRUE(moved.IsLinearIdentity());
    p = {1, 1};
    moved.ApplyToPoint(p);
    EXPECT_EQ(p.x, 8);
    EXPECT_EQ(p.y, -1);
}

TEST(PlacementGeometry, ComposeAppliesThisPlacementFirstThenTheOther)
{
    TPlacement a(10, 0, 90, false, 1);
    const TPlacement b(0, 5, 0, true, 1);
    // Compose changes a in place, so the point has to go through the two separate placements
    // before that call.
    TPointI viaBoth{1, 0};
    a.ApplyToPoint(viaBoth);
    b.ApplyToPoint(viaBoth);
    ASSERT_TRUE(a.Compose(b));
    // A placement turns first, then negates x for the mirror, then adds its offset. For (1, 0) the
    // turn gives (0, -1), the mirror leaves it, and (-10, 5) makes it (-10, 4). Mirroring before
    // the turn would give (-10, 6). The dx of -10 is a's 10 after b's mirror.
    EXPECT_TRUE(a.isMirrored);
    EXPECT_EQ(a.angle, 90000000);
    EXPECT_EQ(a.dx, -10);
    EXPECT_EQ(a.dy, 5);
    TPointI p{1, 0};
    a.ApplyToPoint(p);
    EXPECT_EQ(p.x, -10);
    EXPECT_EQ(p.y, 4);
    EXPECT_EQ(p.x, viaBoth.x);
    EXPECT_EQ(p.y, viaBoth.y);
}

TEST(PlacementGeometry, ComposedMagnificationsMultiplyAndAUnitOneLeavesTheFraction)
{
    TPlacement third;
    third.magnification = TRational(1, 3);
    TPlacement twice;
    twice.magnification = TRational(2, 1);
    ASSERT_TRUE(third.Compose(twice));
    EXPECT_EQ(third.magnification.num, 2);
    EXPECT_EQ(third.magnification.den, 3);
    // Any fraction with equal parts counts as one, so 5/5 must leave 2/6 as it is, neither
    // multiplied to 10/30 nor reduced to 1/3.
    for (const TRational one : {TRational(1, 1), TRational(5, 5)})
    {
        TPlacement unreduced;
        unreduced.magnification = TRational(2, 6);
        TPlacement other;
        other.magnification = one;
        ASSERT_TRUE(unreduced.Compose(other));
        EXPECT_EQ(unreduced.magnification.num, 2);
        EXPECT_EQ(unreduced.magnification.den, 6);
    }
}

TEST(PlacementGeometry, ComposeRefusesOffsetsBeyondThe32BitRange)
{
    TPlacement far(2000000000, 0, 0, false, 1);
    const TPlacement further(2000000000, 0, 0, false, 1);
    // The sum of 4000000000 exceeds 2147483647, so the call reports failure and dx keeps its
    // earlier value.
    EXPECT_FALSE(far.Compose(further));
    EXPECT_EQ(far.dx, 2000000000);
    // Moving a point does not fail as composing does: each coordinate stops at the end of the
    // 32-bit range instead of wrapping round. The minimum is written as a difference because
    // 2147483648 is no 32-bit int literal.
    TPointI p{2147483647, -2147483647 - 1};
    TPlacement(1, -1, 0, false, 1).ApplyToPoint(p);
    EXPECT_EQ(p.x, 2147483647);
    EXPECT_EQ(p.y, -2147483647 - 1);
}

} // namespace
