#include "runtime/Degrees.h"

namespace numora {

namespace {

// Degrees to radians: pi / 180 to 34 digits.
constexpr Decimal kRadiansPerDegree = Decimal::FromParts(
    static_cast<Uint128>(1745329251994329576ULL) * 1000000000000000ULL + 923690768488613ULL, -35,
    false);
constexpr Decimal kHalfTurn(180);
constexpr Decimal kFullTurn(360);
constexpr Decimal kRightAngle(90);
constexpr Decimal kHalfRightAngle(45);
constexpr Decimal kSineIsHalf(30);
constexpr Decimal kHalf = Decimal::FromParts(5, -1, false);

Decimal Radians(Decimal degrees) {
  return degrees * kRadiansPerDegree;
}

// The angle in [0, 360): the remainder keeps the sign of the angle, so a negative one goes up by a
// full turn, and one so close below 0 that it rounds to 360 is 0. An angle already in range is its
// own remainder.
Decimal Reduced(Decimal degrees) {
  if (!degrees.IsNegative() && degrees < kFullTurn)
    return degrees;
  Decimal r = Remainder(degrees, kFullTurn);
  if (r.IsNegative())
    r = r + kFullTurn;
  if (r == kFullTurn)
    r = Decimal();
  return r;
}

// Sine of a folded angle in [0, 90]: 0 and 0.5 exactly at 0 and 30 degrees; elsewhere the sine of
// the angle in radians.
Decimal SineOfFolded(Decimal a) {
  if (a.IsZero())
    return a;
  return a == kSineIsHalf ? kHalf : SineOfRadians(Radians(a));
}

// Cosine of a folded angle in [0, 45): 1 exactly at 0.
Decimal CosineOfFolded(Decimal a) {
  return a.IsZero() ? Decimal(1) : CosineOfRadians(Radians(a));
}

// Sine of a reduced angle: the third and fourth quadrants are the first two negated, the second
// mirrors the first; past 45 degrees the cosine of the complement is the closer computation.
Decimal SineOfReduced(Decimal r) {
  bool negative = false;
  Decimal a = r;
  if (kHalfTurn < a) {
    negative = true;
    a = a - kHalfTurn;
  }
  if (kRightAngle < a)
    a = kHalfTurn - a;
  const Decimal sine = kHalfRightAngle < a ? CosineOfFolded(kRightAngle - a) : SineOfFolded(a);
  return negative ? -sine : sine;
}

// Cosine of a reduced angle: the lower half mirrors the upper, and the second quadrant is the
// first mirrored and negated; from 45 degrees on the sine of the complement is the closer one.
Decimal CosineOfReduced(Decimal r) {
  bool negative = false;
  Decimal a = r;
  if (kHalfTurn < a)
    a = kFullTurn - a;
  if (kRightAngle < a) {
    negative = true;
    a = kHalfTurn - a;
  }
  const Decimal cosine = a < kHalfRightAngle ? CosineOfFolded(a) : SineOfFolded(kRightAngle - a);
  return negative ? -cosine : cosine;
}

}  // namespace

Decimal SineOfDegrees(Decimal degrees) {
  return SineOfReduced(Reduced(degrees));
}

Decimal CosineOfDegrees(Decimal degrees) {
  return CosineOfReduced(Reduced(degrees));
}

Decimal TangentOfDegrees(Decimal degrees) {
  const Decimal r = Reduced(degrees);
  const Decimal cosine = CosineOfReduced(r);
  if (cosine.IsZero())
    return Decimal::BeyondRange();
  return SineOfReduced(r) / cosine;
}

}  // namespace numora
