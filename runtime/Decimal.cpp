#include "runtime/Decimal.h"

#include "runtime/Precise.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

// The decimal arithmetic is the decimal floating-point library's, called with its arguments by
// value, the rounding mode as an argument and the status flags by pointer, so that no state is
// shared between calls.
#define DECIMAL_CALL_BY_REFERENCE 0
#define DECIMAL_GLOBAL_ROUNDING 0
#define DECIMAL_GLOBAL_EXCEPTION_FLAGS 0
extern "C" {
#include <bid_conf.h>
#include <bid_functions.h>
}

namespace numora {

// A decimal as the library's type and back.
struct DecimalBits {
  static BID_UINT128 Of(Decimal d) {
    BID_UINT128 x;
    x.w[0] = d.low_;
    x.w[1] = d.high_;
    return x;
  }
  // A library result as a calculator value: infinity is beyond the range, and a zero of either
  // sign is 0.
  static Decimal From(BID_UINT128 x) {
    Decimal d;
    d.low_ = x.w[0];
    d.high_ = x.w[1];
    if (d.beyondRange())
      return Decimal::BeyondRange();
    if (d.IsZero())
      return {};
    return d;
  }
};

namespace {

constexpr _IDEC_round kNearestEven = BID_ROUNDING_TO_NEAREST;

BID_UINT128 Bits(Decimal d) {
  return DecimalBits::Of(d);
}

Decimal Value(BID_UINT128 x) {
  return DecimalBits::From(x);
}

bool Exact(_IDEC_flags flags) {
  return (flags & BID_INEXACT_EXCEPTION) == 0;
}

// A number of 128 bits divided by one below 2^32, and the remainder: the high word, then each half
// of the low word with what was left before it, in 64-bit divisions, which a constant divisor
// makes products. A division of 128 bits is a call to the run-time library that takes about as
// long as the rest of a rounding. Always inlined, so that a constant divisor reaches the divisions.
[[gnu::always_inline]] inline Uint128 DividedBy(Uint128 n, std::uint32_t divisor,
                                                std::uint64_t& remainder) {
  const auto high = static_cast<std::uint64_t>(n >> 64);
  const auto low = static_cast<std::uint64_t>(n);
  const std::uint64_t middle = high % divisor << 32 | low >> 32;
  const std::uint64_t bottom = middle % divisor << 32 | (low & 0xFFFF'FFFF);
  remainder = bottom % divisor;
  return static_cast<Uint128>(high / divisor) << 64 | (middle / divisor) << 32 | bottom / divisor;
}

// A coefficient of 128 bits times ten to `exponent`, rounded once to a decimal: `more` says that
// something other than 0 follows the coefficient's last digit (a remainder; it needs at least one
// digit dropped).
Decimal RoundedCoefficient(Uint128 coefficient, std::int64_t exponent, bool negative,
                           bool more = false, bool* inexact = nullptr) {
  return Decimal::Rounded(coefficient, exponent, negative,
                          more ? Decimal::Tail::BelowHalf : Decimal::Tail::None, inexact);
}

// A whole exponent of at most a million, as an integer.
bool SmallWholeNumber(Decimal y, std::int64_t& n) {
  constexpr std::int64_t kMost = 1'000'000;
  const Decimal::Parts p = y.parts();
  if (p.exponent > 6)
    return false;
  Uint128 magnitude = p.coefficient;
  if (p.exponent >= 0) {
    magnitude *= kPowersOfTen[p.exponent];
  } else if (-p.exponent <= kDecimalDigits) {
    magnitude /= kPowersOfTen[-p.exponent];
  } else {
    magnitude = 0;
  }
  if (magnitude > static_cast<Uint128>(kMost))
    return false;
  n = p.negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

// The power of a whole exponent by squaring, when every product is exact: a negative exponent
// raises the reciprocal, when that is exact. Returns false when a step rounds or leaves the range.
bool PowerBySquaring(Decimal base, std::int64_t n, Decimal& power) {
  _IDEC_flags flags = 0;
  // A product, exactly or else by the library, noting whether it rounded.
  const auto times = [&flags](Decimal x, Decimal y) {
    Decimal p;
    if (decimal_integers::ExactProduct(x, y, p))
      return p;
    return Value(__bid128_mul(Bits(x), Bits(y), kNearestEven, &flags));
  };
  Decimal factor = base;
  if (n < 0) {
    if (!decimal_integers::ExactQuotient(Decimal(1), base, factor))
      factor = Value(__bid128_div(Bits(Decimal(1)), Bits(base), kNearestEven, &flags));
    n = -n;
  }
  Decimal result(1);
  while (n != 0 && Exact(flags) && !result.beyondRange()) {
    if ((n & 1) != 0)
      result = times(result, factor);
    n >>= 1;
    if (n != 0)
      factor = times(factor, factor);
  }
  power = result;
  return Exact(flags) && !power.beyondRange();
}

}  // namespace

// Up to five digits dropped, the usual case, are divided off by a constant.
RoundedDigits RoundDigits(Uint128 coefficient, std::int64_t exponent, Tail tail, int digits,
                          std::int64_t leastExponent, Ties ties) {
  std::int64_t drop = DigitCount(coefficient) - digits;
  if (exponent + drop < leastExponent)
    drop = leastExponent - exponent;
  if (drop > kWideDigits) {
    // The whole coefficient, below 2^128, is less than half a unit of 10^39.
    return {0, exponent + drop, coefficient != 0 || tail != Tail::None};
  }
  if (drop > 0) {
    Uint128 kept = 0;
    Uint128 rest = 0;
    // Inlined at each case, where its unit is a constant.
    const auto divideBy = [&](std::uint32_t unit) __attribute__((always_inline)) {
      std::uint64_t remainder = 0;
      kept = DividedBy(coefficient, unit, remainder);
      rest = remainder;
    };
    switch (drop) {
      case 1:
        divideBy(10);
        break;
      case 2:
        divideBy(100);
        break;
      case 3:
        divideBy(1'000);
        break;
      case 4:
        divideBy(10'000);
        break;
      case 5:
        divideBy(100'000);
        break;
      default:
        kept = coefficient / kPowersOfTen[static_cast<int>(drop)];
        rest = coefficient % kPowersOfTen[static_cast<int>(drop)];
        break;
    }
    tail = DroppedTail(rest, kPowersOfTen[static_cast<int>(drop)], tail);
    coefficient = kept;
    exponent += drop;
  }
  if (tail == Tail::AboveHalf ||
      (tail == Tail::Half && (ties == Ties::AwayFromZero || (coefficient & 1) != 0)))
    ++coefficient;
  if (coefficient == kPowersOfTen[digits]) {
    coefficient = kPowersOfTen[digits - 1];
    ++exponent;
  }
  return {coefficient, exponent, tail != Tail::None};
}

Decimal Decimal::Rounded(Uint128 coefficient, std::int64_t exponent, bool negative, Tail tail,
                         bool* inexact) {
  const RoundedDigits r =
      RoundDigits(coefficient, exponent, tail, kDecimalDigits, kLeastExponent, Ties::ToEven);
  if (inexact != nullptr)
    *inexact = r.inexact;
  if (r.coefficient == 0)
    return {};
  // Up to the greatest exponent every coefficient of 34 digits is in the range; the digits are
  // counted only above it.
  if (r.exponent <= kGreatestExponent)
    return FromParts(r.coefficient, static_cast<int>(r.exponent), negative);
  const int count = DigitCount(r.coefficient);
  if (r.exponent + count - 1 > kGreatestExponent + kDecimalDigits - 1)
    return BeyondRange();
  // Above it, the coefficient takes zeros to come down to it.
  return FromParts(r.coefficient * kPowersOfTen[static_cast<int>(r.exponent - kGreatestExponent)],
                   kGreatestExponent, negative);
}

bool Decimal::IsInteger() const {
  const Parts p = parts();
  if (p.exponent >= 0 || p.coefficient == 0)
    return true;
  if (-p.exponent > kDecimalDigits)
    return false;
  if ((p.coefficient >> 64) == 0 && -p.exponent <= 19)
    return static_cast<std::uint64_t>(p.coefficient) %
               static_cast<std::uint64_t>(kPowersOfTen[-p.exponent]) ==
           0;
  return p.coefficient % kPowersOfTen[-p.exponent] == 0;
}

bool Decimal::LibraryEqual(Decimal a, Decimal b) {
  return decimal_library::Equal(a, b);
}

bool Decimal::LibraryLess(Decimal a, Decimal b) {
  return decimal_library::Less(a, b);
}

// The exact sum of two values, the second negated when `subtract`, rounded once. When both
// coefficients put on the lesser exponent stay below 10^38, the sum is exact in 128 bits and is
// rounded here; any other sum is the library's. A value of 34 digits (a quotient, a sine) and a
// number as typed add here faster than in the library (bench/README), with the same bits
// (IntegerPathsTests and the decimal fuzzer).
Decimal Decimal::RoundedSum(Decimal a, Decimal b, bool subtract, bool* inexact) {
  if (!a.beyondRange() && !b.beyondRange()) {
    const Parts x = a.parts();
    const Parts y = b.parts();
    const int shift = x.exponent - y.exponent;
    // The coefficient on the greater exponent is the one put on the lesser.
    const Uint128 raised = shift >= 0 ? x.coefficient : y.coefficient;
    const int by = shift >= 0 ? shift : -shift;
    if (DigitCount(raised) + by <= kWideDigits) {
      const Uint128 cx = shift >= 0 ? x.coefficient * kPowersOfTen[by] : x.coefficient;
      const Uint128 cy = shift >= 0 ? y.coefficient : y.coefficient * kPowersOfTen[by];
      bool negative = false;
      const Uint128 c =
          decimal_integers::SignedSum(cx, x.negative, cy, y.negative, subtract, negative);
      return RoundedCoefficient(c, std::min(x.exponent, y.exponent), negative, false, inexact);
    }
  }
  return subtract ? decimal_library::Difference(a, b, inexact)
                  : decimal_library::Sum(a, b, inexact);
}

// A number below 10^19 * 2^64 split at its last 19 digits: what stands above them, returned, and
// those digits in `low`.
inline std::uint64_t SplitDigits19(Uint128 n, std::uint64_t& low) {
  constexpr auto kUnit = static_cast<std::uint64_t>(kPowersOfTen[19]);
  const auto high = static_cast<std::uint64_t>(n / kUnit);
  low = static_cast<std::uint64_t>(n) - high * kUnit;
  return high;
}

// The product of two coefficients of more than 38 digits together (each of at most 34), cut to its
// first 37 or 38 digits: the digits kept, in `kept`, how many were cut off, returned, and in `more`
// whether any of those was other than 0. Each coefficient is split at its last 19 digits, x = xh s
// + xl and y = yh s + yl with s = 10^19, so that the product is a s^2 + b s + c with b and c below
// s, from three partial products of 128 bits and two divisions by s.
int WideProduct(Uint128 x, Uint128 y, int digits, Uint128& kept, bool& more) {
  constexpr Uint128 kUnit = kPowersOfTen[19];
  std::uint64_t xl = 0;
  std::uint64_t yl = 0;
  const std::uint64_t xh = SplitDigits19(x, xl);  // below 10^15
  const std::uint64_t yh = SplitDigits19(y, yl);
  std::uint64_t c = 0;
  const std::uint64_t carry = SplitDigits19(static_cast<Uint128>(xl) * yl, c);
  std::uint64_t b = 0;
  const std::uint64_t high =
      SplitDigits19(static_cast<Uint128>(xh) * yl + static_cast<Uint128>(xl) * yh + carry, b);
  const Uint128 a = static_cast<Uint128>(xh) * yh + high;
  // The product has `digits` or one fewer: without its last `cut`, at most 38 and at least 37.
  const int cut = digits - kWideDigits;
  if (cut >= 19) {
    const auto unit = static_cast<std::uint64_t>(kPowersOfTen[cut - 19]);
    kept = a * kPowersOfTen[kWideDigits - cut] + b / unit;
    more = b % unit != 0 || c != 0;
  } else {
    const auto unit = static_cast<std::uint64_t>(kPowersOfTen[cut]);
    kept = (a * kUnit + b) * kPowersOfTen[19 - cut] + c / unit;
    more = c % unit != 0;
  }
  return cut;
}

// The exact product rounded once. When the two coefficients have at most 38 digits together, their
// product is exact in 128 bits and is rounded here, by the rounding that reading a number uses.
// Most products of everyday entries that do not come out exact are of a value of 34 digits (a
// quotient, a sine) and a number as typed: such a product is faster here than in the library
// (bench/README), with the same bits (IntegerPathsTests and the decimal fuzzer). A longer product,
// such as the square of a quotient, is cut to its first 37 or 38 digits, with what was cut off as
// the tail, and rounded by that rounding too.
Decimal Decimal::RoundedProduct(Decimal a, Decimal b, bool* inexact) {
  const Parts x = a.parts();
  const Parts y = b.parts();
  if (a.beyondRange() || b.beyondRange())
    return BeyondRange();
  const int digits = DigitCount(x.coefficient) + DigitCount(y.coefficient);
  const std::int64_t exponent = std::int64_t{x.exponent} + y.exponent;
  const bool negative = x.negative != y.negative;
  if (digits <= kWideDigits)
    return RoundedCoefficient(x.coefficient * y.coefficient, exponent, negative, false, inexact);
  Uint128 kept = 0;
  bool more = false;
  const int cut = WideProduct(x.coefficient, y.coefficient, digits, kept, more);
  return RoundedCoefficient(kept, exponent + cut, negative, more, inexact);
}

// The exact quotient rounded once. A divisor of at most four digits leaves a quotient of at least
// 34 digits of a dividend put on 38 digits, exact in 128 bits, and one more digit of it is worked
// out when it has only 34: when that quotient does not end within 34 digits it is rounded here,
// with the remainder as what follows its last digit; any other quotient is the library's, which
// also gives an exact one its fewest digits. Most divisors of everyday entries are such numbers as
// typed: such a quotient is faster here than in the library (bench/README), with the same bits
// (IntegerPathsTests and the decimal fuzzer).
Decimal Decimal::RoundedQuotient(Decimal a, Decimal b, bool* inexact) {
  constexpr std::uint64_t kMostDivisor = 9999;
  const Parts x = a.parts();
  const Parts y = b.parts();
  if (!a.beyondRange() && !b.beyondRange() && x.coefficient != 0 && y.coefficient != 0 &&
      y.coefficient <= kMostDivisor) {
    const int scale = kWideDigits - DigitCount(x.coefficient);
    const Uint128 dividend = x.coefficient * kPowersOfTen[scale];
    const auto divisor = static_cast<std::uint32_t>(y.coefficient);
    std::uint64_t remainder = 0;
    Uint128 quotient = DividedBy(dividend, divisor, remainder);
    std::int64_t exponent = std::int64_t{x.exponent} - y.exponent - scale;
    int digits = DigitCount(quotient);
    if (digits == kDecimalDigits) {
      quotient = quotient * 10 + remainder * 10 / divisor;
      remainder = remainder * 10 % divisor;
      --exponent;
      ++digits;
    }
    const int drop = digits - kDecimalDigits;
    if (remainder != 0 || quotient % kPowersOfTen[drop] != 0) {
      return RoundedCoefficient(quotient, exponent, x.negative != y.negative, remainder != 0,
                                inexact);
    }
  }
  return decimal_library::Quotient(a, b, inexact);
}

namespace {

// A signed integer of 128 bits.
__extension__ typedef __int128 Int128;

// An unsigned integer of 256 bits: high times 2^128 plus low.
struct Wide {
  Uint128 high;
  Uint128 low;
};

constexpr Uint128 kLow64 = ~std::uint64_t{0};
constexpr double kTwoTo64 = 18446744073709551616.0;

// x times y, for x and y below 2^127.
Wide Product(Uint128 x, Uint128 y) {
  const Uint128 x1 = x >> 64;
  const Uint128 x0 = x & kLow64;
  const Uint128 y1 = y >> 64;
  const Uint128 y0 = y & kLow64;
  const Uint128 lowPart = x0 * y0;
  const Uint128 middle = x1 * y0 + x0 * y1;
  const Uint128 low = lowPart + (middle << 64);
  return {x1 * y1 + (middle >> 64) + (low < lowPart ? 1 : 0), low};
}

// r squared, for r below 2^127.
Wide Squared(Uint128 r) {
  const Uint128 a = r >> 64;
  const Uint128 b = r & kLow64;
  const Uint128 lowPart = b * b;
  const Uint128 middle = 2 * a * b;
  const Uint128 low = lowPart + (middle << 64);
  return {a * a + (middle >> 64) + (low < lowPart ? 1 : 0), low};
}

bool Below(Wide x, Wide y) {
  return x.high < y.high || (x.high == y.high && x.low < y.low);
}

// x - y, for x at least y.
Wide Minus(Wide x, Wide y) {
  return {x.high - y.high - (x.low < y.low ? 1 : 0), x.low - y.low};
}

// x to about 53 bits, from its two words: a conversion of 64 bits is a few instructions, where
// one of 128 bits is a call.
double Approximately(Uint128 x) {
  return static_cast<double>(static_cast<std::uint64_t>(x >> 64)) * kTwoTo64 +
         static_cast<double>(static_cast<std::uint64_t>(x));
}

double Approximately(Wide x) {
  if (x.high == 0)
    return Approximately(x.low);
  return Approximately(x.high) * (kTwoTo64 * kTwoTo64) +
         static_cast<double>(static_cast<std::uint64_t>(x.low >> 64)) * kTwoTo64;
}

// A signed difference of 128 bits to about 53 bits.
double Approximately(Int128 x) {
  return x < 0 ? -Approximately(static_cast<Uint128>(-x)) : Approximately(static_cast<Uint128>(x));
}

// The whole part of a double of 0 or more below 2^128.
Uint128 Whole(double x) {
  const auto high = static_cast<std::uint64_t>(x / kTwoTo64);
  return static_cast<Uint128>(high) << 64 |
         static_cast<std::uint64_t>(x - static_cast<double>(high) * kTwoTo64);
}

// The square root of a value other than 0 when it is not exact, rounded to 34 digits.
bool InexactSquareRoot(Decimal x, Decimal& root) {
  const Decimal::Parts p = x.parts();
  if (p.coefficient == 0 || x.beyondRange())
    return false;
  // N = c * 10^s with 67 or 68 digits and e - s even; the root is r * 10^((e - s) / 2). c times
  // 10^(s - 34) has at most 34 digits.
  const int digits = DigitCount(p.coefficient);
  int scale = 67 - digits;
  if (((p.exponent - scale) & 1) != 0)
    ++scale;
  const int last = scale < kDecimalDigits ? scale : kDecimalDigits;
  const Wide n = Product(p.coefficient * kPowersOfTen[scale - last], kPowersOfTen[last]);
  // The double's root is within about 2^61 of the root; one Newton step from it, the residual
  // N - r^2 exact in 256 bits, within some hundreds. From there N - r^2 fits 128 bits with its
  // sign, so the next step and the last corrections work on its low 128 bits alone.
  const Uint128 r0 = Whole(std::sqrt(Approximately(n)));
  const Wide square = Squared(r0);
  const bool below = Below(square, n);
  const auto step = static_cast<std::int64_t>(
      Approximately(below ? Minus(n, square) : Minus(square, n)) / (2.0 * Approximately(r0)));
  Uint128 r = below ? r0 + static_cast<std::uint64_t>(step) : r0 - static_cast<std::uint64_t>(step);
  auto rest = static_cast<Int128>(n.low - r * r);
  r += static_cast<Uint128>(static_cast<Int128>(
      static_cast<std::int64_t>(Approximately(rest) / (2.0 * Approximately(r)))));
  rest = static_cast<Int128>(n.low - r * r);
  // r is the whole part of the root when 0 <= N - r^2 <= 2r, since (r + 1)^2 = r^2 + 2r + 1.
  while (rest < 0) {
    rest += static_cast<Int128>(2 * r - 1);
    --r;
  }
  while (rest > static_cast<Int128>(2 * r)) {
    rest -= static_cast<Int128>(2 * r + 1);
    ++r;
  }
  if (rest == 0)
    return false;
  // The root lies past r + 1/2 exactly when N > (r + 1/2)^2, that is N - r^2 > r; it is never
  // halfway.
  root = Decimal::Rounded(r, (p.exponent - scale) / 2, false,
                          rest > static_cast<Int128>(r) ? Tail::AboveHalf : Tail::BelowHalf);
  return true;
}

}  // namespace

// The square root of a value of 0 or more, correctly rounded to 34 digits, as the library's square
// root gives it. A root that is not exact has 34 digits and is the one decimal nearest the root (a
// square root never lies halfway between two of them), so it is worked out in integers: with N the
// base's coefficient scaled by an even power of ten to 67 or 68 digits, its coefficient is r, the
// whole part of the square root of N, or r + 1 when N - r^2 > r (InexactSquareRoot). An exact root
// (whose exponent the library chooses) and 0 go to the library, whose general root is slower
// (bench/README, figure 1: `2^0.5`).
Decimal SquareRoot(Decimal x, bool* inexact) {
  Decimal root;
  if (InexactSquareRoot(x, root)) {
    if (inexact != nullptr)
      *inexact = true;
    return root;
  }
  return decimal_library::SquareRoot(x, inexact);
}

namespace {

// An exponent p/q in lowest terms with q up to 1000, as p and q; q is 0 for any other exponent.
void SmallFraction(Decimal y, Decimal& numerator, std::int64_t& denominator) {
  constexpr int kMostFractionDigits = 3;
  denominator = 0;
  const Decimal::Parts p = y.parts();
  if (p.exponent >= 0 || p.exponent < -kMostFractionDigits || p.coefficient > kPowersOfTen[18])
    return;
  auto n = static_cast<std::uint64_t>(p.coefficient);
  auto d = static_cast<std::uint64_t>(kPowersOfTen[-p.exponent]);
  for (const std::uint64_t prime : {2u, 5u}) {
    while (n % prime == 0 && d % prime == 0) {
      n /= prime;
      d /= prime;
    }
  }
  numerator = p.negative ? -Decimal(n) : Decimal(n);
  denominator = static_cast<std::int64_t>(d);
}

// Whether a power the accurate path gave is the exact power: it rounds every power it works out, so
// a whole exponent's power there is not exact (squaring found no exact one) unless the base is 1 or
// -1; a power of an exponent p/q is exact when its q-th power is exactly the base to the p, both by
// exact squaring.
bool ExactAccuratePower(Decimal base, Decimal exponent, Decimal power) {
  if (power.beyondRange() || power.IsZero())
    return false;
  if (exponent.IsInteger())
    return base == Decimal(1) || base == Decimal(-1);
  Decimal numerator;
  std::int64_t denominator = 0;
  SmallFraction(exponent, numerator, denominator);
  std::int64_t p = 0;
  Decimal rooted;
  Decimal raised;
  return denominator != 0 && SmallWholeNumber(numerator, p) &&
         PowerBySquaring(power, denominator, rooted) && PowerBySquaring(base, p, raised) &&
         !rooted.beyondRange() && rooted == raised;
}

}  // namespace

// A power of 0.5 is the square root (SquareRoot), of 2 the square rounded once; a whole exponent up
// to a million is worked out by squaring while every product is exact (the exact power then fits,
// and comes out with its fewest digits). Any other power, and a base of 0 or beyond the range, as
// the library has it for 0 and otherwise by the accurate path, correctly rounded for a whole
// exponent (precise::Power). What the accurate path gives is exact only as ExactAccuratePower
// tells.
Decimal Power(Decimal base, Decimal exponent, bool* inexact) {
  bool ignored = false;
  bool& rounded = inexact != nullptr ? *inexact : ignored;
  decimal_integers::Small half;
  if (decimal_integers::SmallParts(exponent, half) && !half.negative && half.exponent < 0 &&
      half.exponent >= -19 &&
      static_cast<Uint128>(half.coefficient) * 2 == kPowersOfTen[-half.exponent])
    return SquareRoot(base, &rounded);
  if (base.IsZero() || base.beyondRange() || exponent.beyondRange()) {
    _IDEC_flags flags = 0;
    const Decimal power = Value(__bid128_pow(Bits(base), Bits(exponent), kNearestEven, &flags));
    rounded = !Exact(flags);
    return power;
  }
  std::int64_t whole = 0;
  Decimal exact;
  if (SmallWholeNumber(exponent, whole) && exponent.IsInteger()) {
    if (whole == 2)
      return ProductOf(base, base, &rounded);
    if (PowerBySquaring(base, whole, exact)) {
      rounded = false;
      return exact;
    }
  }
  const Decimal power = precise::Power(base, exponent);
  rounded = !ExactAccuratePower(base, exponent, power);
  return power;
}

namespace decimal_library {

namespace {

// One of the library's operations of two decimals, rounded to nearest, ties to even.
template <BID_UINT128 (*Operation)(BID_UINT128, BID_UINT128, _IDEC_round, _IDEC_flags*)>
Decimal Of(Decimal a, Decimal b, bool* inexact) {
  _IDEC_flags flags = 0;
  const Decimal result = Value(Operation(Bits(a), Bits(b), kNearestEven, &flags));
  if (inexact != nullptr)
    *inexact = !Exact(flags);
  return result;
}

}  // namespace

Decimal Sum(Decimal a, Decimal b, bool* inexact) {
  return Of<__bid128_add>(a, b, inexact);
}

Decimal Difference(Decimal a, Decimal b, bool* inexact) {
  return Of<__bid128_sub>(a, b, inexact);
}

Decimal Product(Decimal a, Decimal b, bool* inexact) {
  return Of<__bid128_mul>(a, b, inexact);
}

Decimal Quotient(Decimal a, Decimal b, bool* inexact) {
  return Of<__bid128_div>(a, b, inexact);
}

Decimal SquareRoot(Decimal x, bool* inexact) {
  _IDEC_flags flags = 0;
  const Decimal root = Value(__bid128_sqrt(Bits(x), kNearestEven, &flags));
  if (inexact != nullptr)
    *inexact = !Exact(flags);
  return root;
}

bool Equal(Decimal a, Decimal b) {
  _IDEC_flags flags = 0;
  return __bid128_quiet_equal(Bits(a), Bits(b), &flags) != 0;
}

bool Less(Decimal a, Decimal b) {
  _IDEC_flags flags = 0;
  return __bid128_quiet_less(Bits(a), Bits(b), &flags) != 0;
}

}  // namespace decimal_library

double Decimal::ToDouble() const {
  _IDEC_flags flags = 0;
  return __bid128_to_binary64(Bits(*this), kNearestEven, &flags);
}

// ln 1 is 0; any other logarithm is worked out within one unit (precise::NaturalLogarithm).
Decimal NaturalLogarithm(Decimal x) {
  if (x == Decimal(1))
    return {};
  return precise::NaturalLogarithm(x);
}

// A power of ten is a coefficient that is a power of ten: its logarithm is the whole number of its
// exponent and the coefficient's zeros, worked out exactly. Any other is worked out within one
// unit (precise::CommonLogarithm).
Decimal CommonLogarithm(Decimal x) {
  const Decimal::Parts p = x.parts();
  const int digits = DigitCount(p.coefficient);
  if (digits > 0 && p.coefficient == kPowersOfTen[digits - 1])
    return Decimal(p.exponent + digits - 1);
  return precise::CommonLogarithm(x);
}

// e^0 is 1; any other power of e is worked out within one unit (precise::Exponential).
Decimal Exponential(Decimal x) {
  if (x.IsZero())
    return Decimal(1);
  return precise::Exponential(x);
}

}  // namespace numora
