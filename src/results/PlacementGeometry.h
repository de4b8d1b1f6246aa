// Placement of an instance in a layout: an integer offset, a rotation in integer
// micro-degrees, a mirror flag and a magnification held as a fraction of two 32-bit integers
// (found by a continued-fraction expansion), their composition along an instance path and
// their application to integer and floating-point points. Exact where the layout is exact:
// a placement without rotation, mirror or magnification moves points in integers only.
//
// A placement P maps p to offset + magnification x M(R(p)): R turns clockwise by the angle
// (x' = x cos a + y sin a, y' = y cos a - x sin a) and M, when mirrored, negates x after it.
#pragma once

#include <cstdint>

// Micro-degrees in a full and a half turn.
inline constexpr std::int32_t kFullTurn = 360000000;
inline constexpr std::int32_t kHalfTurn = 180000000;

// The angle brought into (-180, 180] degrees by one wrap of a full turn.
std::int32_t gNormalizeAngle(std::int32_t angle);
// Micro-degrees of an angle in degrees, rounded half away from zero, reduced modulo a full
// turn and wrapped once; a value that is not finite gives 0.
std::int32_t gAngleFromDegrees(double degrees);
// The angle in radians; exactly 0.0 for 0.
double gAngleToRadians(std::int32_t angle);
double gMicroDegreesToDegrees(std::int32_t angle);

// Rounds half away from zero to 32 bits; values beyond the range saturate at its ends and a
// value that is not a number gives 0.
std::int32_t gRoundHalfAway(double value);
// True when the value rounds into the 32-bit range.
bool gFitsInt32(double value);

struct TPointI
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct TPointD
{
    double x = 0.0;
    double y = 0.0;
};

TPointI gRoundPoint(const TPointD& point);
inline TPointD gToPointD(const TPointI& point)
{
    return {static_cast<double>(point.x), static_cast<double>(point.y)};
}

// Rotation and mirror of a placement.
struct TOrientation
{
    std::int32_t angle = 0; // micro-degrees in (-180000000, 180000000]
    bool isMirrored = false;

    // Stores the mirror flag and the angle after one wrap.
    void Set(std::int32_t newAngle, bool mirror);
    bool IsIdentity() const { return angle == 0 && !isMirrored; }
    // This orientation first, then the other one.
    void Compose(const TOrientation& other);
    // Turns (and mirrors) the point; nothing for the identity.
    void RotatePoint(TPointD& point) const;
};

// A magnification num / den.
struct TRational
{
    std::int32_t num = 1;
    std::int32_t den = 1;

    TRational() = default;
    TRational(std::int32_t numerator, std::int32_t denominator) : num(numerator), den(denominator) {}
    // The fraction nearest to x within the tolerance x * 1e-13.
    explicit TRational(double x);

    // Sets the fraction nearest to x within the tolerance; returns the error left by the last
    // step (0 for a value below the tolerance). A value beyond the 32-bit range or not a
    // number gives 0 / 1 with an infinite error.
    double FromDouble(double x, double tolerance);
    bool IsOne() const { return num == den; }
    // num / den; 0.0 when either is 0.
    double ToDouble() const;
    // This magnification times the other one; nothing when the other one is 1.
    void Multiply(const TRational& other);
    void ScalePoint(TPointD& point) const;
};

// How an instance is placed in its parent cell.
struct TPlacement
{
    std::int32_t angle = 0;  // micro-degrees, as TOrientation
    bool isMirrored = false; // x negated after the rotation
    TRational magnification; // num / den
    std::int32_t dx = 0;     // offset, layout units
    std::int32_t dy = 0;

    TPlacement() = default;
    // A placement from an offset, an angle in degrees, a mirror flag and a magnification.
    TPlacement(std::int32_t x, std::int32_t y, double degrees, bool mirror, double magnifying);

    TOrientation Orientation() const { return TOrientation{angle, isMirrored}; }
    // No rotation, no mirror and a magnification of 1: only the offset acts.
    bool IsLinearIdentity() const { return angle == 0 && !isMirrored && magnification.IsOne(); }
    // Makes this placement "this one first, then the other": the result maps p to
    // other(this(p)). False, with the placement unchanged, when the composed offset or
    // magnification would leave the 32-bit range.
    bool Compose(const TPlacement& other);
    // Maps the point, rounding half away from zero; a linear identity adds the offset in
    // integers only.
    void ApplyToPoint(TPointI& point) const;
    // Maps the point without rounding.
    void ApplyToPointD(TPointD& point) const;
    // Adds the offset.
    void TranslatePointD(TPointD& point) const;
};
