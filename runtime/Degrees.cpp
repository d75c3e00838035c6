#include "runtime/Degrees.h"

#include "runtime/Precise.h"

#include <atomic>
#include <cstdint>

namespace numora {

namespace {

constexpr Decimal kHalfTurn(180);
constexpr Decimal kFullTurn(360);
constexpr Decimal kRightAngle(90);
constexpr Decimal kHalfRightAngle(45);
constexpr Decimal kSineIsHalf(30);
constexpr Decimal kHalf = Decimal::FromParts(5, -1, false);

// The angle an inverse function gives at a value it is exact at: `at` lists the values of 0 or
// more with their angles, and a negative value gives the angle of its magnitude, negated, or that
// angle taken from `mirror` (180 for the inverse cosine). False for any other value.
struct KnownAngle {
  Decimal value;
  Decimal angle;
};
template <std::size_t N>
bool AngleAt(Decimal x, const KnownAngle (&at)[N], Decimal mirror, Decimal& angle) {
  const Decimal magnitude = Magnitude(x);
  for (const KnownAngle& known : at) {
    if (magnitude == known.value) {
      angle = !x.IsNegative() ? known.angle : mirror.IsZero() ? -known.angle : mirror - known.angle;
      return true;
    }
  }
  return false;
}

// An angle of 0 or more brought into [0, 360) by the remainder of a division by a full turn, which
// is exact. A negative angle is never reduced: adding a turn to it would round. The remainder is
// worked out on the angle's coefficient c times 10^e: below the point, c modulo 360 * 10^-e; above
// it, c modulo 360 times 10^e modulo 360, since 10^e modulo 360 is 280 from 10^3 on. In integers,
// not by the library's remainder and comparison, large code that typical entries with a function
// would otherwise fetch at every call (bench/README, figure 9).
Decimal Reduced(Decimal degrees) {
  constexpr unsigned kTurn = 360;
  const Decimal::Parts p = degrees.parts();
  if (degrees.beyondRange() || p.exponent < -(kWideDigits - 3))
    return degrees;  // none, or below 10^34 * 10^-36, far below a turn
  // Most angles are below a turn already: a comparison then spares the division.
  if (p.exponent < 0) {
    const Uint128 turn = kTurn * kPowersOfTen[-p.exponent];
    return p.coefficient < turn ? degrees
                                : Decimal::FromParts(p.coefficient % turn, p.exponent, false);
  }
  if (p.exponent == 0 && p.coefficient < kTurn)
    return degrees;
  const unsigned scale = p.exponent >= 3 ? 280 : static_cast<unsigned>(kPowersOfTen[p.exponent]);
  const auto turns = static_cast<unsigned>(p.coefficient % kTurn);
  return Decimal(turns * scale % kTurn);
}

// How many quarter degrees an angle of 0 to `most` quarter degrees is, when it is a whole number
// of them; -1 otherwise.
int QuarterDegrees(Decimal a, int most) {
  const Decimal::Parts p = a.parts();
  if ((p.coefficient >> 64) != 0 || p.exponent < -18 || p.exponent > 2)
    return -1;
  Uint128 quarters = p.coefficient * 4;
  if (p.exponent >= 0) {
    quarters *= kPowersOfTen[p.exponent];
  } else {
    const Uint128 unit = kPowersOfTen[-p.exponent];
    if (quarters % unit != 0)
      return -1;
    quarters /= unit;
  }
  return quarters <= static_cast<unsigned>(most) ? static_cast<int>(quarters) : -1;
}

// Sine of a folded angle in [0, 45]: 0 and 0.5 exactly at 0 and 30 degrees; elsewhere within one
// unit (precise::SineOfFoldedDegrees).
Decimal SineOfFolded(Decimal a) {
  if (a.IsZero())
    return a;
  return a == kSineIsHalf ? kHalf : precise::SineOfFoldedDegrees(a);
}

// Cosine of a folded angle in [0, 45): 1 exactly at 0.
Decimal CosineOfFolded(Decimal a) {
  return a.IsZero() ? Decimal(1) : precise::CosineOfFoldedDegrees(a);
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

// Tangent of a reduced angle: it repeats every half turn and the second quadrant mirrors the
// first, negated; 0 and 1 exactly at 0 and 45 degrees, none at 90; elsewhere within one unit
// (precise::TangentOfDegrees), not the quotient of a rounded sine and cosine, which was several
// units off next to 90 degrees.
Decimal TangentOfReduced(Decimal r) {
  Decimal t = kHalfTurn < r || r == kHalfTurn ? r - kHalfTurn : r;
  const bool negative = kRightAngle < t;
  if (negative)
    t = kHalfTurn - t;
  if (t == kRightAngle)
    return Decimal::BeyondRange();
  if (t.IsZero())
    return {};
  const Decimal tangent = t == kHalfRightAngle ? Decimal(1) : precise::TangentOfDegrees(t);
  return negative ? -tangent : tangent;
}

// A function of a reduced angle, kept for the angles of whole and quarter degrees once worked out:
// most angles people type are such, and a value once worked out is then a look-up (bench/README,
// figures 1 and 6). Each angle's value is
// kept by the first thread that works it out; one that meets it still being kept works it out
// for itself. Out of line, so that the evaluation loop it is called from stays as it is.
template <Decimal (*Function)(Decimal)>
[[gnu::noinline]] Decimal KeptForQuarterDegrees(Decimal r) {
  constexpr int kQuarters = 4 * 360;
  enum : std::uint8_t { kUnknown, kKeeping, kKept };
  static Decimal values[kQuarters];
  static std::atomic<std::uint8_t> states[kQuarters];
  const int q = QuarterDegrees(r, kQuarters - 1);
  if (q < 0)
    return Function(r);
  std::atomic<std::uint8_t>& state = states[q];
  if (state.load(std::memory_order_acquire) == kKept)
    return values[q];
  const Decimal value = Function(r);
  std::uint8_t unknown = kUnknown;
  if (state.compare_exchange_strong(unknown, kKeeping, std::memory_order_acquire)) {
    values[q] = value;
    state.store(kKept, std::memory_order_release);
  }
  return value;
}

}  // namespace

// A negative angle is its magnitude turned the other way: the sine and the tangent change sign,
// the cosine does not, so that each function of -x is the one of x to the digit.
Decimal SineOfDegrees(Decimal degrees) {
  const Decimal sine = KeptForQuarterDegrees<SineOfReduced>(Reduced(Magnitude(degrees)));
  return degrees.IsNegative() ? -sine : sine;
}

Decimal CosineOfDegrees(Decimal degrees) {
  return KeptForQuarterDegrees<CosineOfReduced>(Reduced(Magnitude(degrees)));
}

Decimal TangentOfDegrees(Decimal degrees) {
  const Decimal tangent = KeptForQuarterDegrees<TangentOfReduced>(Reduced(Magnitude(degrees)));
  return degrees.IsNegative() && !tangent.beyondRange() ? -tangent : tangent;
}

Decimal ArcSineInDegrees(Decimal x) {
  static constexpr KnownAngle kKnown[] = {
      {Decimal(), Decimal()}, {kHalf, kSineIsHalf}, {Decimal(1), kRightAngle}};
  Decimal angle;
  if (AngleAt(x, kKnown, Decimal(), angle))
    return angle;
  return precise::ArcSineInDegrees(x);
}

Decimal ArcCosineInDegrees(Decimal x) {
  static constexpr KnownAngle kKnown[] = {
      {Decimal(), kRightAngle}, {kHalf, Decimal(60)}, {Decimal(1), Decimal()}};
  Decimal angle;
  if (AngleAt(x, kKnown, kHalfTurn, angle))
    return angle;
  return precise::ArcCosineInDegrees(x);
}

Decimal ArcTangentInDegrees(Decimal x) {
  static constexpr KnownAngle kKnown[] = {{Decimal(), Decimal()}, {Decimal(1), kHalfRightAngle}};
  Decimal angle;
  if (AngleAt(x, kKnown, Decimal(), angle))
    return angle;
  return precise::ArcTangentInDegrees(x);
}

}  // namespace numora
