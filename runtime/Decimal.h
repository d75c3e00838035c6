#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace numora {

// An unsigned integer of 128 bits, room for the 34 digits of a decimal's coefficient.
__extension__ typedef unsigned __int128 Uint128;

// Significant digits a decimal holds.
inline constexpr int kDecimalDigits = 34;

// The least and the greatest exponent of a decimal's last coefficient digit: a decimal is a
// coefficient below 10^34 times ten to an exponent from kLeastExponent to kGreatestExponent, so its
// magnitude lies below 10^6145 (9.999…E+6144) and its least one other than 0 is 1E-6176.
inline constexpr int kLeastExponent = -6176;
inline constexpr int kGreatestExponent = 6111;

// What follows the last digit of a coefficient that is to be rounded, against half a unit of that
// digit: nothing, less than half, exactly half, more. Something other than 0 but less than a unit
// may be told as BelowHalf when at least one digit of the coefficient is still to be dropped: the
// dropped digits then decide.
enum class Tail : std::uint8_t { None, BelowHalf, Half, AboveHalf };

// How a tie is rounded: to the even neighbour (arithmetic), or away from zero (the display, as
// people round by hand).
enum class Ties : std::uint8_t { ToEven, AwayFromZero };

// A decimal number of the calculator: IEEE 754 decimal128 in its binary encoding, 34 significant
// digits, every operation exact and then rounded once to nearest, ties to even. A value is finite
// and never minus zero; an operation whose result lies beyond ±9.999…E+6144 gives the one value
// that is none, BeyondRange(), which the calculator reports as an overflow. A result too small for
// a decimal is 0.
class Decimal {
 public:
  // 0.
  constexpr Decimal() = default;
  // A whole number, exactly.
  template <std::integral Integer>
  explicit constexpr Decimal(Integer n) {
    bool negative = false;
    if constexpr (std::is_signed_v<Integer>)
      negative = n < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    *this = FromParts(magnitude, 0, negative);
  }

  // The decimal of a coefficient of at most 34 digits times ten to `exponent`, exactly, as long as
  // the exponent is one a decimal has (kLeastExponent to kGreatestExponent). A coefficient of 0 is
  // 0 with any sign.
  static constexpr Decimal FromParts(Uint128 coefficient, int exponent, bool negative) {
    if (coefficient == 0)
      return {};
    Decimal d;
    d.high_ = (negative ? kSign : 0) |
              static_cast<std::uint64_t>(exponent - kLeastExponent) << kExponentShift |
              static_cast<std::uint64_t>(coefficient >> 64);
    d.low_ = static_cast<std::uint64_t>(coefficient);
    return d;
  }

  // Any coefficient times ten to any exponent, rounded once to a decimal, ties to even, with the
  // digits left off after it (`tail`): the one finishing step of every number worked out here
  // (RoundDigits). Beyond the range it is BeyondRange(); too small, 0. `inexact`, when given, is
  // set to whether any digit other than 0 was dropped.
  using Tail = numora::Tail;
  static Decimal Rounded(Uint128 coefficient, std::int64_t exponent, bool negative, Tail tail,
                         bool* inexact = nullptr);

  // The one value that is no number: a result beyond the range.
  static constexpr Decimal BeyondRange() {
    Decimal d;
    d.high_ = kInfinity;
    return d;
  }
  constexpr bool beyondRange() const { return (high_ & kSpecial) == kSpecial; }

  // A value's parts: a coefficient of at most 34 digits times ten to `exponent`. The coefficient
  // may end in zeros that the value's text was written with (5.00 is 500 times 10^-2).
  struct Parts {
    Uint128 coefficient;
    int exponent;
    bool negative;
  };
  constexpr Parts parts() const {
    return {static_cast<Uint128>(high_ & kCoefficientHigh) << 64 | low_,
            static_cast<int>((high_ >> kExponentShift) & kExponentMask) + kLeastExponent,
            (high_ & kSign) != 0};
  }

  constexpr bool IsZero() const { return (high_ & kCoefficientHigh) == 0 && low_ == 0; }
  constexpr bool IsNegative() const { return (high_ & kSign) != 0; }
  // A whole number: no digit other than 0 after the point.
  bool IsInteger() const;

  // The same value, whatever its coefficient's trailing zeros.
  friend bool operator==(Decimal a, Decimal b);
  friend bool operator<(Decimal a, Decimal b);

  friend Decimal operator-(Decimal a) { return a.IsZero() ? a : Negated(a); }
  friend Decimal operator+(Decimal a, Decimal b);
  friend Decimal operator-(Decimal a, Decimal b);
  friend Decimal operator*(Decimal a, Decimal b);
  // The divisor is not 0.
  friend Decimal operator/(Decimal a, Decimal b);

  // Puts the value at `to` a word at a time. A plain copy of a value just worked out in registers
  // can go through the stack as one 16-byte load, which must wait for the two 8-byte stores before
  // it: that stall was a third of the tokenizer's time on entries of many numbers.
  void StoreAt(Decimal& to) const {
    to.low_ = low_;
    to.high_ = high_;
  }

  // The value as the nearest double, for those who keep doubles (tests, benchmarks).
  double ToDouble() const;

 private:
  static constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kSpecial = std::uint64_t{3} << 61;
  static constexpr std::uint64_t kInfinity = std::uint64_t{0x78} << 56;
  static constexpr int kExponentShift = 49;
  static constexpr std::uint64_t kExponentMask = 0x3FFF;
  static constexpr std::uint64_t kCoefficientHigh = (std::uint64_t{1} << kExponentShift) - 1;

  static constexpr Decimal Negated(Decimal a) {
    a.high_ ^= kSign;
    return a;
  }

  // The operations for what the integer paths below do not take: comparisons are the library's;
  // a sum or quotient whose exact value fits 128 bits is worked out there and rounded once, any
  // other is the library's; every product is worked out in integers and rounded once. `inexact`,
  // when given, is set to whether the rounding dropped anything. Each stays a call, never inlined
  // into the operation that falls back to it: an evaluation step holding these long paths grows a
  // large frame, and its compiled code then passes the operands through the stack, where a 16-byte
  // read of two 8-byte writes waits for both on every step, exact ones included.
  static bool LibraryEqual(Decimal a, Decimal b);
  static bool LibraryLess(Decimal a, Decimal b);
  [[gnu::noinline]] static Decimal RoundedSum(Decimal a, Decimal b, bool subtract, bool* inexact);
  [[gnu::noinline]] static Decimal RoundedProduct(Decimal a, Decimal b, bool* inexact);
  [[gnu::noinline]] static Decimal RoundedQuotient(Decimal a, Decimal b, bool* inexact);

  friend Decimal SumOf(Decimal a, Decimal b, bool* inexact);
  friend Decimal DifferenceOf(Decimal a, Decimal b, bool* inexact);
  friend Decimal ProductOf(Decimal a, Decimal b, bool* inexact);
  friend Decimal QuotientOf(Decimal a, Decimal b, bool* inexact);

  friend struct DecimalBits;
  std::uint64_t low_ = 0;
  std::uint64_t high_ = static_cast<std::uint64_t>(-kLeastExponent) << kExponentShift;
};

// The base to the power of the exponent, for a base of 0 or more, or a whole exponent; a base of
// 0 takes an exponent of 0 or more. A power of a whole exponent is the exact power rounded once
// (that value itself when it has at most 34 digits), a power of 0.5 the square root rounded
// once; any other is within one unit of the 34th digit, and exact where the exact power is a
// decimal. `inexact`, when given, is set to whether the power is other than the exact one.
// A call of its own, never inlined into the step that asks for it, as the rounded operations above.
[[gnu::noinline]] Decimal Power(Decimal base, Decimal exponent, bool* inexact = nullptr);

// The magnitude of a value, its distance from 0: always exact.
inline Decimal Magnitude(Decimal x) {
  return x.IsNegative() ? -x : x;
}

// The calculator's functions beyond the four operations, each on its own domain (the caller keeps
// to it), within one unit of the 34th digit, and exact at the values people know by heart.
// The square root of a value of 0 or more, correctly rounded: an exact root is exact, and
// `inexact`, when given, tells whether the root is.
Decimal SquareRoot(Decimal x, bool* inexact);
inline Decimal SquareRoot(Decimal x) {
  return SquareRoot(x, nullptr);
}
// The natural logarithm of a value above 0: ln 1 is 0.
Decimal NaturalLogarithm(Decimal x);
// The logarithm to base 10 of a value above 0: every power of ten gives its exponent exactly.
Decimal CommonLogarithm(Decimal x);
// e to the power of a value: e^0 is 1; beyond the range BeyondRange(), too small 0.
Decimal Exponential(Decimal x);

// pi and e to 34 digits, each rounded once from its true value.
inline constexpr Decimal kPi = Decimal::FromParts(
    static_cast<Uint128>(3141592653589793238ULL) * 1'000'000'000'000'000ULL + 462643383279503ULL,
    -33, false);
inline constexpr Decimal kE = Decimal::FromParts(
    static_cast<Uint128>(2718281828459045235ULL) * 1'000'000'000'000'000ULL + 360287471352662ULL,
    -33, false);

// Most decimal digits every number below 2^128 has room for: a product of two coefficients of at
// most this many digits together is worked out exactly in 128 bits.
inline constexpr int kWideDigits = 38;

// The powers of ten from 10^0 to 10^38.
inline constexpr auto kPowersOfTen = [] {
  struct Table {
    Uint128 at[kWideDigits + 1];
    constexpr Uint128 operator[](int k) const { return at[k]; }
  } table{};
  Uint128 power = 1;
  for (Uint128& p : table.at) {
    p = power;
    power *= 10;
  }
  return table;
}();

// A coefficient rounded: its digits, the exponent of its last digit, and whether anything other
// than 0 was dropped.
struct RoundedDigits {
  Uint128 coefficient;
  std::int64_t exponent;
  bool inexact;
};

// The one rounding of a coefficient times ten to `exponent` with the tail after its last digit, to
// at most `digits` significant digits and no exponent below `leastExponent` (the digits below it
// join the tail), to nearest with `ties`. The digits dropped are weighed against half a unit of the
// last digit kept (DroppedTail); a coefficient that rounds up to 10^digits becomes 10^(digits-1)
// on the next exponent.
RoundedDigits RoundDigits(Uint128 coefficient, std::int64_t exponent, Tail tail, int digits,
                          std::int64_t leastExponent, Ties ties);

// The dropped-digit rule: digits dropped that are `rest` out of `unit` (a power of ten of at least
// 10), with `after` following them, against half the unit.
constexpr Tail DroppedTail(Uint128 rest, Uint128 unit, Tail after) {
  const Uint128 half = unit / 2;
  if (rest < half)
    return rest == 0 && after == Tail::None ? Tail::None : Tail::BelowHalf;
  if (rest == half)
    return after == Tail::None ? Tail::Half : Tail::AboveHalf;
  return Tail::AboveHalf;
}

// How many bits a number of 128 bits takes; 0 takes none.
constexpr int BitLength(Uint128 n) {
  const auto high = static_cast<std::uint64_t>(n >> 64);
  return high != 0 ? 128 - __builtin_clzll(high)
         : n != 0  ? 64 - __builtin_clzll(static_cast<std::uint64_t>(n))
                   : 0;
}

// How many digits a number of 128 bits has; 0 has none. The count is about the
// number's bits times log10(2), 1233 / 4096, and one more when the number reaches the next power.
constexpr int DigitCount(Uint128 n) {
  const int estimate = (BitLength(n) * 1233) >> 12;
  return estimate + (estimate <= kWideDigits && n >= kPowersOfTen[estimate]);
}

// DigitCount the plain way, a digit at a time: what the fast count is held to.
constexpr int DigitCountPlain(Uint128 n) {
  int count = 0;
  for (; n != 0; n /= 10)
    ++count;
  return count;
}

namespace decimal_integers {

// Exact results in integers. Most operands of everyday entries have coefficients of 64 bits (every
// number of up to 19 digits), and most sums, differences and products of them, and many quotients,
// are exact within 34 digits: such a result is the exact one, so it is the correctly rounded one
// too, and is worked out here in a few integer operations, inline in the evaluation loop, instead
// of a call into the library's general path, which is several times slower (bench/README, figure
// 1). Anything else goes to the library.
struct Small {
  std::uint64_t coefficient;
  int exponent;
  bool negative;
};

// A value's parts, and whether they are a short value's: a number, and a coefficient of 64 bits.
// The two tests are made without a branch between them, so that the test of two operands is one.
[[gnu::always_inline]] inline bool SmallParts(Decimal d, Small& s) {
  const Decimal::Parts p = d.parts();
  s = {static_cast<std::uint64_t>(p.coefficient), p.exponent, p.negative};
  return !d.beyondRange() & ((p.coefficient >> 64) == 0);
}

// Both operands' parts, when both are short: told by one test of the two, since whether an operand
// is short is not foreseen in the evaluation loop, where a value of 34 digits meets the numbers as
// typed.
[[gnu::always_inline]] inline bool SmallParts(Decimal a, Decimal b, Small& x, Small& y) {
  return SmallParts(a, x) & SmallParts(b, y);
}

// Both coefficients on the lesser exponent, when the other needs at most 19 more digits.
[[gnu::always_inline]] inline bool Aligned(Small x, Small y, Uint128& cx, Uint128& cy,
                                           int& exponent) {
  const int shift = x.exponent - y.exponent;
  if (shift > 19 || shift < -19)
    return false;
  cx = shift > 0 ? static_cast<Uint128>(x.coefficient) * kPowersOfTen[shift] : x.coefficient;
  cy = shift < 0 ? static_cast<Uint128>(y.coefficient) * kPowersOfTen[-shift] : y.coefficient;
  exponent = shift > 0 ? y.exponent : x.exponent;
  return true;
}

// The sum of two coefficients on one exponent with their signs, the second negated when
// `subtract`: its magnitude, and in `negative` its sign.
[[gnu::always_inline]] inline Uint128 SignedSum(Uint128 cx, bool negativeX, Uint128 cy,
                                                bool negativeY, bool subtract, bool& negative) {
  negativeY = negativeY != subtract;
  negative = negativeX;
  if (negativeX == negativeY)
    return cx + cy;
  if (cx >= cy)
    return cx - cy;
  negative = negativeY;
  return cy - cx;
}

[[gnu::always_inline]] inline bool ExactSum(Decimal a, Decimal b, bool subtract, Decimal& sum) {
  Small x;
  Small y;
  Uint128 cx = 0;
  Uint128 cy = 0;
  int exponent = 0;
  if (!SmallParts(a, b, x, y) || !Aligned(x, y, cx, cy, exponent))
    return false;
  bool negative = false;
  const Uint128 c = SignedSum(cx, x.negative, cy, y.negative, subtract, negative);
  if (c >= kPowersOfTen[kDecimalDigits])
    return false;
  sum = Decimal::FromParts(c, exponent, negative);
  return true;
}

[[gnu::always_inline]] inline bool ExactProduct(Decimal a, Decimal b, Decimal& product) {
  Small x;
  Small y;
  if (!SmallParts(a, b, x, y))
    return false;
  const Uint128 c = static_cast<Uint128>(x.coefficient) * y.coefficient;
  const int exponent = x.exponent + y.exponent;
  if (c >= kPowersOfTen[kDecimalDigits] ||
      (c != 0 && (exponent < kLeastExponent || exponent > kGreatestExponent)))
    return false;
  product = Decimal::FromParts(c, exponent, x.negative != y.negative);
  return true;
}

// A quotient that ends within four more digits of the dividend (4/8, 1/16, 7.5/2.5), with the
// fewest digits that hold it. A quotient that ends within the dividend's digits is told by one
// division; any other by one more, of the dividend's coefficient with four more zeros, whose
// quotient's trailing zeros that those zeros made then come off again. Against trying one more
// digit at a time, up to five divisions for a quotient that does not end, this saves divisions on
// a quotient of two numbers as typed that does not end (bench/README, figure 1).
[[gnu::always_inline]] inline bool ExactQuotient(Decimal a, Decimal b, Decimal& quotient) {
  constexpr int kMoreDigits = 4;
  constexpr auto kScale = static_cast<std::uint64_t>(kPowersOfTen[kMoreDigits]);
  Small x;
  Small y;
  if (!SmallParts(a, b, x, y) || y.coefficient == 0)
    return false;
  std::uint64_t q = x.coefficient / y.coefficient;
  int exponent = x.exponent - y.exponent;
  if (x.coefficient % y.coefficient != 0) {
    if (x.coefficient > std::numeric_limits<std::uint64_t>::max() / kScale)
      return false;
    const std::uint64_t n = x.coefficient * kScale;
    if (n % y.coefficient != 0)
      return false;
    q = n / y.coefficient;
    exponent -= kMoreDigits;
    for (int k = 1; k < kMoreDigits && q % 10 == 0; ++k) {
      q /= 10;
      ++exponent;
    }
  }
  if (q != 0 && (exponent < kLeastExponent || exponent > kGreatestExponent))
    return false;
  quotient = Decimal::FromParts(q, exponent, x.negative != y.negative);
  return true;
}

// The order of two values, -1, 0 or 1, when their coefficients can be put on one exponent.
inline bool ExactOrder(Decimal a, Decimal b, int& order) {
  Small x;
  Small y;
  Uint128 cx = 0;
  Uint128 cy = 0;
  int exponent = 0;
  if (!SmallParts(a, b, x, y) || !Aligned(x, y, cx, cy, exponent))
    return false;
  const bool negativeX = x.negative && cx != 0;
  const bool negativeY = y.negative && cy != 0;
  if (negativeX != negativeY) {
    order = negativeX ? -1 : 1;
    return true;
  }
  const int magnitude = cx < cy ? -1 : cx > cy ? 1 : 0;
  order = negativeX ? -magnitude : magnitude;
  return true;
}

}  // namespace decimal_integers

// The decimal library's own operations, each rounded once by the library, beside which the integer
// paths above and the square root in integers give the same bits; the tests and the fuzzer hold
// them to it.
// `inexact`, when given, is set to whether the library's rounding dropped anything.
namespace decimal_library {
Decimal Sum(Decimal a, Decimal b, bool* inexact = nullptr);
Decimal Difference(Decimal a, Decimal b, bool* inexact = nullptr);
Decimal Product(Decimal a, Decimal b, bool* inexact = nullptr);
Decimal Quotient(Decimal a, Decimal b, bool* inexact = nullptr);
Decimal SquareRoot(Decimal x, bool* inexact = nullptr);
bool Equal(Decimal a, Decimal b);
bool Less(Decimal a, Decimal b);
}  // namespace decimal_library

inline bool operator==(Decimal a, Decimal b) {
  int order = 0;
  if (decimal_integers::ExactOrder(a, b, order))
    return order == 0;
  return Decimal::LibraryEqual(a, b);
}

inline bool operator<(Decimal a, Decimal b) {
  int order = 0;
  if (decimal_integers::ExactOrder(a, b, order))
    return order < 0;
  return Decimal::LibraryLess(a, b);
}

// The four operations, exact in integers when they can be, else rounded once; each sets
// `inexact`, when given, to whether its result is other than the exact one. The operators are these
// without it. Each is inlined where it is used, so that its integer path is a few instructions of
// the caller and only the rounded path a call.
[[gnu::always_inline]] inline Decimal SumOf(Decimal a, Decimal b, bool* inexact) {
  Decimal sum;
  if (decimal_integers::ExactSum(a, b, false, sum)) {
    if (inexact != nullptr)
      *inexact = false;
    return sum;
  }
  return Decimal::RoundedSum(a, b, false, inexact);
}

[[gnu::always_inline]] inline Decimal DifferenceOf(Decimal a, Decimal b, bool* inexact) {
  Decimal difference;
  if (decimal_integers::ExactSum(a, b, true, difference)) {
    if (inexact != nullptr)
      *inexact = false;
    return difference;
  }
  return Decimal::RoundedSum(a, b, true, inexact);
}

[[gnu::always_inline]] inline Decimal ProductOf(Decimal a, Decimal b, bool* inexact) {
  Decimal product;
  if (decimal_integers::ExactProduct(a, b, product)) {
    if (inexact != nullptr)
      *inexact = false;
    return product;
  }
  return Decimal::RoundedProduct(a, b, inexact);
}

// The divisor is not 0.
[[gnu::always_inline]] inline Decimal QuotientOf(Decimal a, Decimal b, bool* inexact) {
  Decimal quotient;
  if (decimal_integers::ExactQuotient(a, b, quotient)) {
    if (inexact != nullptr)
      *inexact = false;
    return quotient;
  }
  return Decimal::RoundedQuotient(a, b, inexact);
}

inline Decimal operator+(Decimal a, Decimal b) {
  return SumOf(a, b, nullptr);
}

inline Decimal operator-(Decimal a, Decimal b) {
  return DifferenceOf(a, b, nullptr);
}

inline Decimal operator*(Decimal a, Decimal b) {
  return ProductOf(a, b, nullptr);
}

inline Decimal operator/(Decimal a, Decimal b) {
  return QuotientOf(a, b, nullptr);
}

}  // namespace numora
