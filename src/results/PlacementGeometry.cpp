// Angles, magnifications and placements of layout instances.
#include "results/PlacementGeometry.h"

#include <cmath>
#include <limits>

namespace
{

// Turns placement numbers into integers, chains placements and maps points through them. A
// TPlacement gets its angle from gAngleFromDegrees and its magnification from
// TRational::FromDouble; Compose then folds in the next outer placement, one call per level from
// the inside out, and ApplyToPoint maps a point through the result. Points are worked in doubles
// and rounded once at the end, except where only an offset acts.
constexpr double kPi = 3.141592653589793;
constexpr double kInt32Low = -2147483648.0;
constexpr double kInt32High = 2147483647.0;
// Beyond this a truncation to 64 bits is not defined; the expansion stops before it.
constexpr double kInt64Limit = 9.0e18;

// Rounds half away from zero without leaving the double range.
double gRoundAway(double value)
{
    return std::trunc(value > 0 ? value + 0.5 : value - 0.5);
}

} // namespace

// A half turn has one form: -180000000 becomes 180000000, while 270000000 becomes -90000000. One
// wrap is enough only for inputs above -540 and up to 540 degrees, which covers the sum or
// difference of two normalized angles.
std::int32_t gNormalizeAngle(std::int32_t angle)
{
    if (angle <= -kHalfTurn)
        return angle + kFullTurn;
    if (angle > kHalfTurn)
        return angle - kFullTurn;
    return angle;
}

std::int32_t gAngleFromDegrees(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    // NOTE: the remainder is taken on the rounded double, which is exact for whole numbers of
    // this size, so angles beyond the 32-bit micro-degree range wrap like any other.
    const double reduced = std::fmod(gRoundAway(degrees * 1000000.0), static_cast<double>(kFullTurn));
    // fmod keeps the sign of its first operand, so the remainder lies strictly within one full
    // turn either way and needs a single wrap: -270 degrees leaves -270000000 and becomes
    // 90000000.
    return gNormalizeAngle(static_cast<std::int32_t>(reduced));
}

double gAngleToRadians(std::int32_t angle)
{
    if (angle == 0)
        return 0.0;
    return static_cast<double>(angle) / 1000000.0 * kPi / 180.0;
}

double gMicroDegreesToDegrees(std::int32_t angle)
{
    return static_cast<double>(angle) / 1000000.0;
}

bool gFitsInt32(double value)
{
    if (std::isnan(value))
        return false;
    const double rounded = gRoundAway(value);
    // The rounded value is tested, so 2147483647.4 still fits while 2147483647.5 rounds to
    // 2147483648 and does not.
    return rounded >= kInt32Low && rounded <= kInt32High;
}

std::int32_t gRoundHalfAway(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = gRoundAway(value);
    // The ends are compared before the cast because converting a double outside the 32-bit range
    // is undefined.
    if (rounded <= kInt32Low)
        return std::numeric_limits<std::int32_t>::min();
    if (rounded >= kInt32High)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

TPointI gRoundPoint(const TPointD& point)
{
    return {gRoundHalfAway(point.x), gRoundHalfAway(point.y)};
}

void TOrientation::Set(std::int32_t newAngle, bool mirror)
{
    isMirrored = mirror;
    angle = gNormalizeAngle(newAngle);
}

// A mirror that comes first reverses the sense of a later turn, so the other angle is subtracted:
// mirrored at 90 degrees, then turned by 30, gives mirrored at 60. The sum must be taken before
// the flag changes, as it depends on the old one; two mirrors cancel.
void TOrientation::Compose(const TOrientation& other)
{
    // NOTE: both angles lie in (-180, 180] degrees, so the sum fits in 32 bits.
    const std::int32_t sum = isMirrored ? angle - other.angle : angle + other.angle;
    isMirrored = isMirrored != other.isMirrored;
    angle = gNormalizeAngle(sum);
}

void TOrientation::RotatePoint(TPointD& point) const
{
    if (IsIdentity())
        return;
    const double a = gAngleToRadians(angle);
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double x = (point.x * c + point.y * s) * (isMirrored ? -1.0 : 1.0);
    const double y = point.y * c - point.x * s;
    point = {x, y};
}

TRational::TRational(double x)
{
    FromDouble(x, x * 1e-13);
}

// Splits the size of x into a whole part a0 and a rest f, expands f as a continued fraction p / m
// and puts the sign back at the end. For 2.5, a0 is 2 and f is 0.5; the first pass gives 1 / 2,
// and the result is (2 * 2 + 1) / 2 = 5 / 2.
double TRational::FromDouble(double x, double tolerance)
{
    const double t = std::fabs(tolerance);
    if (!std::isfinite(x) || std::fabs(x) > kInt32High || std::isnan(t))
    {
        num = 0;
        den = 1;
        return std::numeric_limits<double>::infinity();
    }
    if (-t < x && x < t)
    {
        num = 0;
        den = 1;
        return 0.0;
    }
    const bool isNegative = x < 0;
    if (isNegative)
        x = -x;
    // Adding the tolerance before truncating lets a value just below a whole number take that
    // number, which leaves a rest within the tolerance and skips the expansion.
    const std::int64_t a0 = static_cast<std::int64_t>(x + t);
    const double f = std::fabs(x - static_cast<double>(a0));
    double err = f;
    std::int64_t numerator = a0;
    std::int64_t denominator = 1;
    if (f > t)
    {
        std::int64_t p = 1;
        std::int64_t p1 = 0;
        std::int64_t p2 = 0;
        std::int64_t m = 1;
        double r = f;
        double l = t;
        for (;;)
        {
            const double inverse = 1.0 / r;
            if (!(inverse + l < kInt64Limit))
                break;
            const std::int64_t a = static_cast<std::int64_t>(inverse + l);
            const double next = inverse - static_cast<double>(a);
            // p stays 1 in the first pass; later passes build it from the two numerators before
            // it, while m is found afresh as p / f rounded. For 0.75 the passes give 1 / 1, then 3
            // / 4.
            if (p1 != 0)
            {
                std::int64_t product = 0;
                if (__builtin_mul_overflow(a, p, &product) || __builtin_add_overflow(product, p2, &p))
                    break;
            }
            const double quotient = static_cast<double>(p) / f + 0.5;
            if (!(quotient < kInt64Limit))
                break;
            m = static_cast<std::int64_t>(quotient);
            err = std::fabs(static_cast<double>(p) / static_cast<double>(m) - f);
            if (err <= t || l > next)
                break;
            l = t / err;
            p2 = p1;
            p1 = p;
            r = next;
        }
        if (p == m)
            numerator = a0 + 1;
        else if (m != 0)
        {
            numerator = a0 * m + p;
            denominator = m;
        }
    }
    else
        err = f;
    // NOTE: num and den keep 32 bits, as the fraction is stored; the input is within the
    // 32-bit range, so only a far-fetched denominator can lose bits here.
    num = static_cast<std::int32_t>(isNegative ? -numerator : numerator);
    den = static_cast<std::int32_t>(denominator);
    return err;
}

double TRational::ToDouble() const
{
    if (num == 0 || den == 0)
        return 0.0;
    return static_cast<double>(num) / static_cast<double>(den);
}

void TRational::Multiply(const TRational& other)
{
    if (other.IsOne())
        return;
    FromDouble(ToDouble() * other.ToDouble(), 1e-14);
}

void TRational::ScalePoint(TPointD& point) const
{
    point.x = num * point.x / den;
    point.y = num * point.y / den;
}

TPlacement::TPlacement(std::int32_t x, std::int32_t y, double degrees, bool mirror, double magnifying)
    : angle(gNormalizeAngle(gAngleFromDegrees(degrees))), isMirrored(mirror), dx(x), dy(y)
{
    magnification.FromDouble(magnifying, magnifying * 1e-13);
}

// Offset and magnification are worked out in temporaries, so a return of false leaves the fields
// untouched. With an offset of (10, 0) and an outer placement of 90 degrees at (100, 200), the
// offset turns to (0, -10) and ends at (100, 190).
bool TPlacement::Compose(const TPlacement& other)
{
    TPointD offset{static_cast<double>(dx), static_cast<double>(dy)};
    other.ApplyToPointD(offset);
    TRational composed = magnification;
    if (!other.magnification.IsOne())
    {
        const double product = magnification.ToDouble() * other.magnification.ToDouble();
        if (!std::isfinite(product) || std::fabs(product) > kInt32High)
            return false;
        composed.FromDouble(product, 1e-14);
    }
    if (!gFitsInt32(offset.x) || !gFitsInt32(offset.y))
        return false;
    TOrientation orientation = Orientation();
    orientation.Compose(other.Orientation());
    angle = orientation.angle;
    isMirrored = orientation.isMirrored;
    magnification = composed;
    TPointI mapped{dx, dy};
    // The other placement is read here after this one's angle, mirror and magnification were
    // overwritten, so it must not be the same object.
    other.ApplyToPoint(mapped);
    dx = mapped.x;
    dy = mapped.y;
    return true;
}

void TPlacement::ApplyToPoint(TPointI& point) const
{
    if (IsLinearIdentity())
    {
        // NOTE: the sum is taken in 64 bits and saturates, where 32-bit overflow would be
        // undefined.
        point.x = gRoundHalfAway(static_cast<double>(static_cast<std::int64_t>(point.x) + dx));
        point.y = gRoundHalfAway(static_cast<double>(static_cast<std::int64_t>(point.y) + dy));
        return;
    }
    TPointD mapped = gToPointD(point);
    ApplyToPointD(mapped);
    point = gRoundPoint(mapped);
}

void TPlacement::ApplyToPointD(TPointD& point) const
{
    if (!IsLinearIdentity())
    {
        Orientation().RotatePoint(point);
        if (!magnification.IsOne())
            magnification.ScalePoint(point);
    }
    // The offset comes last because it is in the parent's units and must be neither turned nor
    // scaled.
    TranslatePointD(point);
}

void TPlacement::TranslatePointD(TPointD& point) const
{
    if (dx == 0 && dy == 0)
        return;
    point.x += dx;
    point.y += dy;
}
