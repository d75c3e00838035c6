#include "runtime/Precise.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace numora::precise {

namespace {

constexpr mpfr_rnd_t kNearest = MPFR_RNDN;

// 34 digits take 113 bits; a first try of 128 leaves the nearest decimal undecided for about one
// result in a thousand, which then takes twice the bits, and so on.
constexpr mpfr_prec_t kFirstBits = 128;

// The most bits an exponent other than a whole one is tried with: where the power lies within
// 2^-1000 of halfway between two decimals (or on it: 1.5 can give a power of 35 digits ending in
// 5), the nearer of the two is taken as the approximation has it.
constexpr mpfr_prec_t kMostBitsInexact = 1024;

// The most bits a whole exponent of more than a million is tried with. Below it, the exact power
// is a fraction of bounded digits, which is either exactly halfway (told apart by its factors of 2
// and 5) or a known distance from it: enough bits always decide.
constexpr mpfr_prec_t kMostBitsHugeWhole = 1 << 16;

constexpr double kLog2Of10 = 3.321928094887362;

// Binary numbers of one precision for the length of a computation.
class Numbers {
 public:
  explicit Numbers(mpfr_prec_t bits) {
    for (mpfr_t& n : numbers_)
      mpfr_init2(n, bits);
  }
  ~Numbers() {
    for (mpfr_t& n : numbers_)
      mpfr_clear(n);
  }
  Numbers(const Numbers&) = delete;
  Numbers& operator=(const Numbers&) = delete;

  void SetPrecision(mpfr_prec_t bits) {
    for (mpfr_t& n : numbers_)
      mpfr_set_prec(n, bits);
  }
  mpfr_ptr operator[](int i) { return numbers_[i]; }

 private:
  mpfr_t numbers_[8];
};

// A whole number below 2^128 exactly (the precision is at least 128 bits).
void SetWhole(mpfr_ptr to, Uint128 n) {
  mpfr_set_ui(to, static_cast<unsigned long>(n >> 64), kNearest);
  mpfr_mul_2ui(to, to, 64, kNearest);
  mpfr_add_ui(to, to, static_cast<unsigned long>(n), kNearest);
}

// A whole number of 0 or more below 2^128 as an integer.
Uint128 WholeOf(mpfr_srcptr n, mpfr_ptr scratch) {
  mpfr_div_2ui(scratch, n, 64, kNearest);
  mpfr_floor(scratch, scratch);
  const auto high = static_cast<std::uint64_t>(mpfr_get_ui(scratch, MPFR_RNDZ));
  mpfr_mul_2ui(scratch, scratch, 64, kNearest);
  mpfr_sub(scratch, n, scratch, kNearest);
  return static_cast<Uint128>(high) << 64 | mpfr_get_ui(scratch, MPFR_RNDZ);
}

// to = from times 10^p, with two roundings: the power of ten's and the product's or quotient's.
void TimesPowerOfTen(mpfr_ptr to, mpfr_srcptr from, std::int64_t p, mpfr_ptr scratch) {
  if (p == 0) {
    mpfr_set(to, from, kNearest);
    return;
  }
  mpfr_ui_pow_ui(scratch, 10, static_cast<unsigned long>(p < 0 ? -p : p), kNearest);
  if (p > 0)
    mpfr_mul(to, from, scratch, kNearest);
  else
    mpfr_div(to, from, scratch, kNearest);
}

// An approximation put on the digits of a decimal: `whole` the digits before its last is
// rounded, `exponent` that of the last digit, `up` whether the approximation lies past halfway
// to the next, and `decided` whether its error bound leaves the exact value on the same side.
struct Rounding {
  Uint128 whole;
  std::int64_t exponent;
  bool up;
  bool decided;
};

// The approximation v > 0 of a value over 10^shift, whose relative error is below `error`, on 34
// digits (fewer below the least exponent). Putting it there scales it by a power of ten, which
// rounds twice more at `bits`.
Rounding Round(mpfr_srcptr v, std::int64_t shift, double error, mpfr_prec_t bits, Numbers& n) {
  const mpfr_ptr b = n[5];
  const mpfr_ptr t = n[6];
  const mpfr_ptr bound = n[7];
  long binary = 0;
  const double mantissa = mpfr_get_d_2exp(&binary, v, kNearest);
  const double first = std::floor(std::log10(mantissa) + static_cast<double>(binary) / kLog2Of10);
  std::int64_t k = std::max<std::int64_t>(
      static_cast<std::int64_t>(first) + shift - (kDecimalDigits - 1), kLeastExponent);
  // The estimate of the first digit's place may be one off next to a power of ten.
  bool raised = false;
  bool lowered = false;
  while (true) {
    TimesPowerOfTen(b, v, shift - k, t);
    SetWhole(bound, kPowersOfTen[kDecimalDigits]);
    if (!lowered && mpfr_cmp(b, bound) >= 0) {
      ++k;
      raised = true;
      continue;
    }
    SetWhole(bound, kPowersOfTen[kDecimalDigits - 1]);
    if (!raised && k > kLeastExponent && mpfr_cmp(b, bound) < 0) {
      --k;
      lowered = true;
      continue;
    }
    break;
  }
  const double total = (error + 3 * std::ldexp(1.0, static_cast<int>(-bits))) * 1.01;
  const double absolute = mpfr_get_d(b, MPFR_RNDU) * total;
  mpfr_floor(t, b);
  Rounding r{WholeOf(t, bound), k, false, false};
  mpfr_sub(b, b, t, kNearest);
  mpfr_sub_d(b, b, 0.5, kNearest);
  const double past = mpfr_get_d(b, kNearest);
  r.up = past > 0;
  r.decided = std::fabs(past) > absolute;
  return r;
}

Decimal Finished(const Rounding& r, bool negative) {
  return Decimal::Rounded(r.whole + (r.up ? 1 : 0), r.exponent, negative, Tail::None);
}

// The factors 2 and 5 of a coefficient other than 0, and what is left.
struct Factors {
  int twos = 0;
  int fives = 0;
  Uint128 rest;
};

Factors FactorsOf(Uint128 c) {
  Factors f;
  for (; c % 2 == 0; c /= 2)
    ++f.twos;
  for (; c % 5 == 0; c /= 5)
    ++f.fives;
  f.rest = c;
  return f;
}

// c^n times 10^(e n) for a whole n of at most a million: c^n is rounded once at the precision,
// and the power of ten is exact. The exact power is halfway between two decimals of the digits kept
// exactly when 2 c^n = (2N + 1) 10^j, j = k - e n for the last digit's exponent k: when c^n has
// exactly j - 1 factors 2 and at least j factors 5 (for a negative n only a c of factors 2 and 5
// has a terminating power). Any other exact power lies at least 1 / (2 c^|n| 10^j) from halfway,
// so bits for the digits of c^|n| and 34 more always decide it.
Decimal WholePower(Decimal::Parts x, std::int64_t n, bool negative) {
  const double log10c = std::log10(static_cast<double>(x.coefficient));
  const double magnitude = static_cast<double>(n) * (log10c + x.exponent);
  if (magnitude > kGreatestExponent + kDecimalDigits + 1)
    return Decimal::BeyondRange();
  if (magnitude < kLeastExponent - 2)
    return {};
  const Factors f = FactorsOf(x.coefficient);
  const double needed =
      64 + kLog2Of10 * (kDecimalDigits + std::fabs(static_cast<double>(n)) * log10c + 2);
  const std::int64_t shift = std::int64_t{x.exponent} * n;
  Numbers numbers(kFirstBits);
  for (mpfr_prec_t bits = kFirstBits;; bits *= 2) {
    numbers.SetPrecision(bits);
    SetWhole(numbers[0], x.coefficient);
    mpfr_pow_si(numbers[1], numbers[0], static_cast<long>(n), kNearest);
    const Rounding r =
        Round(numbers[1], shift, std::ldexp(1.0, static_cast<int>(-bits)), bits, numbers);
    if (r.decided)
      return Finished(r, negative);
    const std::int64_t j = r.exponent - shift;
    if ((n > 0 || f.rest == 1) && n * f.twos == j - 1 && n * f.fives >= j)
      return Decimal::Rounded(r.whole + (r.whole & 1), r.exponent, negative, Tail::None);
    if (static_cast<double>(bits) >= needed)
      return Finished(r, negative);
  }
}

// An integer of either sign below 2^127 exactly.
void SetSigned(mpfr_ptr to, Uint128 magnitude, bool negative) {
  SetWhole(to, magnitude);
  if (negative)
    mpfr_neg(to, to, kNearest);
}

// x^y as exp(y ln x), x > 0 not 1. ln x is worked out as ln(1 + s) with s = x - 1 exact in
// integers for x from 0.5 to 2, where ln x itself would lose the digits x has after 1; elsewhere
// as ln x. Either has a relative error below 5 roundings, y two, their product one more: z = y ln x
// is off by at most 8 |z| roundings and exp(z) by 8 |z| + 1, so the precision takes log2(8 |z|)
// bits more than the first try.
Decimal GeneralPower(Decimal::Parts x, Decimal::Parts y, bool negative, bool whole) {
  const bool nearOne = x.exponent < 0 && x.exponent >= -kWideDigits &&
                       x.coefficient * 2 >= kPowersOfTen[-x.exponent] &&
                       x.coefficient < kPowersOfTen[-x.exponent] * 2;
  // The power's decimal magnitude, y log10 x, roughly, for the range and the bits to take.
  double log10x = std::log10(static_cast<double>(x.coefficient)) + x.exponent;
  if (nearOne) {
    const Uint128 one = kPowersOfTen[-x.exponent];
    const bool below = x.coefficient < one;
    const double s = static_cast<double>(below ? one - x.coefficient : x.coefficient - one) /
                     static_cast<double>(one);
    log10x = std::log1p(below ? -s : s) / std::log(10.0);
  }
  const double log10y = std::log10(static_cast<double>(y.coefficient)) + y.exponent;
  const double size = log10y + std::log10(std::fabs(log10x));  // log10 |y log10 x|
  const bool large = (log10x < 0) == y.negative;               // y log10 x > 0
  if (size > 5) {
    if (large)
      return Decimal::BeyondRange();
    return {};
  }
  const double magnitude = (large ? 1 : -1) * std::pow(10.0, size);
  if (magnitude > kGreatestExponent + kDecimalDigits + 1)
    return Decimal::BeyondRange();
  if (magnitude < kLeastExponent - 2)
    return {};
  const double z = std::fabs(magnitude) * std::log(10.0);
  const auto guard = static_cast<mpfr_prec_t>(std::ceil(std::log2(8 * z + 2)) + 1);
  const mpfr_prec_t most = whole ? kMostBitsHugeWhole : kMostBitsInexact;
  Numbers n(kFirstBits + guard);
  for (mpfr_prec_t bits = kFirstBits + guard;; bits *= 2) {
    n.SetPrecision(bits);
    if (nearOne) {
      const Uint128 one = kPowersOfTen[-x.exponent];
      const bool below = x.coefficient < one;
      SetSigned(n[0], below ? one - x.coefficient : x.coefficient - one, below);
      TimesPowerOfTen(n[1], n[0], x.exponent, n[2]);
      mpfr_log1p(n[3], n[1], kNearest);
    } else {
      SetWhole(n[0], x.coefficient);
      TimesPowerOfTen(n[1], n[0], x.exponent, n[2]);
      mpfr_log(n[3], n[1], kNearest);
    }
    SetSigned(n[0], y.coefficient, y.negative);
    TimesPowerOfTen(n[1], n[0], y.exponent, n[2]);
    mpfr_mul(n[4], n[1], n[3], kNearest);
    const double bound = 8 * std::fabs(mpfr_get_d(n[4], MPFR_RNDU)) + 2;
    mpfr_exp(n[0], n[4], kNearest);
    const Rounding r = Round(n[0], 0, bound * std::ldexp(1.0, static_cast<int>(-bits)), bits, n);
    if (r.decided || bits >= most)
      return Finished(r, negative);
  }
}

// A whole exponent of at most a million, as an integer.
bool SmallWhole(Decimal::Parts y, std::int64_t& n) {
  constexpr Uint128 kMost = 1'000'000;
  if (y.exponent > 6 || (y.exponent >= 0 && y.coefficient > kMost))
    return false;
  const Uint128 magnitude = y.exponent >= 0 ? y.coefficient * kPowersOfTen[y.exponent]
                                            : y.coefficient / kPowersOfTen[-y.exponent];
  if (magnitude > kMost)
    return false;
  n = y.negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

// Whether a whole number is odd.
bool Odd(Decimal::Parts y) {
  if (y.exponent > 0)
    return false;
  if (y.exponent == 0)
    return (y.coefficient & 1) != 0;
  return ((y.coefficient / kPowersOfTen[-y.exponent]) & 1) != 0;
}

// The value a computation leaves in n[0] (of either sign, not 0), its relative error below
// `error` roundings of the precision, as the nearest decimal: more bits, twice as many each time,
// until the error leaves one nearest decimal or kMostBitsInexact have been tried. `extra` bits
// are added to the first try for an error that grows with the argument.
template <typename Compute>
Decimal Evaluated(double error, Compute compute) {
  const auto extra = static_cast<mpfr_prec_t>(std::ceil(std::log2(std::max(error, 1.0))));
  Numbers n(kFirstBits + extra);
  for (mpfr_prec_t bits = kFirstBits + extra;; bits *= 2) {
    n.SetPrecision(bits);
    compute(n);
    const bool negative = mpfr_sgn(n[0]) < 0;
    mpfr_abs(n[0], n[0], kNearest);
    const Rounding r = Round(n[0], 0, error * std::ldexp(1.0, static_cast<int>(-bits)), bits, n);
    if (r.decided || bits >= kMostBitsInexact)
      return Finished(r, negative);
  }
}

// A decimal as a binary number in n[to]: its coefficient exactly, then scaled by its power of ten
// (two roundings). Takes n[3] and n[4].
void SetDecimal(Numbers& n, int to, Decimal::Parts x) {
  SetSigned(n[3], x.coefficient, x.negative);
  TimesPowerOfTen(n[to], n[3], x.exponent, n[4]);
}

// An angle in degrees in radians in n[to]: five roundings (the decimal's two, pi's, the product's
// and the quotient's). Takes n[3] and n[4].
void SetRadians(Numbers& n, int to, Decimal::Parts degrees) {
  SetDecimal(n, to, degrees);
  mpfr_const_pi(n[4], kNearest);
  mpfr_mul(n[to], n[to], n[4], kNearest);
  mpfr_div_ui(n[to], n[to], 180, kNearest);
}

// n[0] in radians to degrees: three roundings more (pi's, the product's and the quotient's).
void ToDegrees(Numbers& n) {
  mpfr_mul_ui(n[0], n[0], 180, kNearest);
  mpfr_const_pi(n[4], kNearest);
  mpfr_div(n[0], n[0], n[4], kNearest);
}

// The condition |x f'(x) / f(x)| of the inverse sine or cosine at x from -1 to 1: 1 - |x| is
// exact in decimals, so it is told well next to ±1, where the condition grows as 1 / (1 - |x|).
double Condition(Decimal x, bool cosine) {
  const Decimal magnitude = x.IsNegative() ? -x : x;
  const double m = magnitude.ToDouble();
  const double d = (Decimal(1) - magnitude).ToDouble();
  if (d <= 0 || !(m > 1e-300))
    return 1;
  const double half = 2 * std::asin(std::sqrt(d / 2));  // acos |x|
  const double angle = !cosine ? std::asin(m) : x.IsNegative() ? M_PI - half : half;
  return std::min(m / (std::sqrt(d * (2 - d)) * angle), 1e60);
}

// ---- The fast path of the sine and cosine: 128-bit fixed point.
//
// An angle of at most 45 degrees is at most pi/4 radians: x 2^128 fits 128 bits, and the series
// of the sine and cosine up to x^33 / 33! (below 2^-130 there) is summed by Horner's rule in u =
// x^2 with the coefficients 1/n! at 2^-127. Each product is truncated once, by under a unit of
// 2^-127, and multiplied by numbers below 1 after that: the sum is within 24 units of 2^-127 of
// the true value, which leaves the nearest decimal decided for all but about one sine in a hundred
// (the small ones) and far fewer of the others. Those go to MPFR.

constexpr int kSeriesTerms = 33;
constexpr int kLeastTableExponent = -70;
constexpr int kMostTableExponent = 1;
constexpr Uint128 kFixedError = 24;

struct Wide {
  Uint128 high;
  Uint128 low;
};

// x times y in 256 bits.
Wide Times(Uint128 x, Uint128 y) {
  const Uint128 x0 = static_cast<std::uint64_t>(x);
  const Uint128 x1 = x >> 64;
  const Uint128 y0 = static_cast<std::uint64_t>(y);
  const Uint128 y1 = y >> 64;
  const Uint128 p00 = x0 * y0;
  const Uint128 p01 = x0 * y1;
  const Uint128 p10 = x1 * y0;
  const Uint128 middle =
      (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
  return {x1 * y1 + (p01 >> 64) + (p10 >> 64) + (middle >> 64),
          middle << 64 | static_cast<std::uint64_t>(p00)};
}

Uint128 HighTimes(Uint128 x, Uint128 y) {
  return Times(x, y).high;
}

// 1/n! at 2^-127, and pi/180 times 10^e times 2^128 as a mantissa of 128 bits over 2^shift for
// each exponent e an angle of at most 45 degrees with 34 digits down to 1E-36 has; worked out
// once, with MPFR.
struct CircularTables {
  Uint128 inverseFactorial[kSeriesTerms + 1];
  Uint128 mantissa[kMostTableExponent - kLeastTableExponent + 1];
  int shift[kMostTableExponent - kLeastTableExponent + 1];
};

const CircularTables& Tables() {
  static const CircularTables tables = [] {
    CircularTables t{};
    Numbers n(320);
    for (int k = 0; k <= kSeriesTerms; ++k) {
      mpfr_fac_ui(n[1], static_cast<unsigned long>(k), kNearest);
      mpfr_ui_div(n[0], 1, n[1], kNearest);
      mpfr_mul_2ui(n[0], n[0], 127, kNearest);
      mpfr_round(n[0], n[0]);
      t.inverseFactorial[k] = WholeOf(n[0], n[1]);
    }
    for (int e = kLeastTableExponent; e <= kMostTableExponent; ++e) {
      mpfr_const_pi(n[1], kNearest);
      mpfr_div_ui(n[1], n[1], 180, kNearest);
      TimesPowerOfTen(n[0], n[1], e, n[2]);
      const long exponent = mpfr_get_exp(n[0]);  // n[0] in [2^(exponent-1), 2^exponent)
      mpfr_mul_2si(n[0], n[0], 128 - exponent, kNearest);
      mpfr_floor(n[0], n[0]);
      t.mantissa[e - kLeastTableExponent] = WholeOf(n[0], n[1]);
      t.shift[e - kLeastTableExponent] =
          static_cast<int>(-exponent);  // x 2^128 = c mantissa / 2^shift
    }
    return t;
  }();
  return tables;
}

// An angle of at most 45 degrees in radians times 2^128, within 3 units: false when its exponent
// is outside the table or it is too small for the fixed point to hold its digits.
bool FixedRadians(Decimal::Parts a, Uint128& x) {
  if (a.exponent < kLeastTableExponent || a.exponent > kMostTableExponent)
    return false;
  const CircularTables& t = Tables();
  const int i = a.exponent - kLeastTableExponent;
  const Wide w = Times(a.coefficient, t.mantissa[i]);
  const int shift = t.shift[i];
  if (shift >= 256 || shift <= 0)
    return false;
  x = shift >= 128 ? w.high >> (shift - 128) : w.high << (128 - shift) | w.low >> shift;
  return x >= Uint128{1} << 100;
}

// A fixed-point value v 2^-127 in (0, 1), within `error` units, as the nearest decimal: false
// when the value is below 10^-4 or its error leaves the nearest one undecided.
bool FixedToDecimal(Uint128 v, Decimal& out) {
  constexpr Uint128 kHalf = Uint128{1} << 126;
  constexpr Uint128 kFraction = (Uint128{1} << 127) - 1;
  const double value = std::ldexp(static_cast<double>(v), -127);
  if (value < 1e-4)
    return false;
  int p = kDecimalDigits - 1 - static_cast<int>(std::floor(std::log10(value)));
  bool raised = false;
  bool lowered = false;
  while (true) {
    if (p > 37)
      return false;
    const Wide w = Times(v, kPowersOfTen[p]);
    const Uint128 whole = w.high << 1 | w.low >> 127;
    const Uint128 fraction = w.low & kFraction;
    if (whole >= kPowersOfTen[kDecimalDigits] && !raised) {
      --p;
      lowered = true;
      continue;
    }
    if (whole < kPowersOfTen[kDecimalDigits - 1] && !lowered) {
      ++p;
      raised = true;
      continue;
    }
    const Uint128 error = kFixedError * kPowersOfTen[p];  // below 2^127 for p up to 37
    const Uint128 distance = fraction > kHalf ? fraction - kHalf : kHalf - fraction;
    if (distance <= error)
      return false;
    out = Decimal::Rounded(whole + (fraction > kHalf ? 1 : 0), -p, false, Tail::None);
    return true;
  }
}

// The series of the sine (odd) or cosine (even) at u = x^2 2^128, at 2^-127.
Uint128 Series(Uint128 u, int first) {
  Uint128 sum = Tables().inverseFactorial[kSeriesTerms - 1 + first];
  for (int n = kSeriesTerms - 3 + first; n >= first; n -= 2)
    sum = Tables().inverseFactorial[n] - HighTimes(u, sum);
  return sum;
}

}  // namespace

Decimal SineOfFoldedDegrees(Decimal a) {
  const Decimal::Parts p = a.parts();
  Uint128 x = 0;
  Decimal sine;
  if (FixedRadians(p, x) && FixedToDecimal(HighTimes(x, Series(HighTimes(x, x), 1)), sine))
    return sine;
  return Evaluated(8, [&](Numbers& n) {
    SetRadians(n, 1, p);
    mpfr_sin(n[0], n[1], kNearest);
  });
}

Decimal CosineOfFoldedDegrees(Decimal a) {
  const Decimal::Parts p = a.parts();
  Uint128 x = 0;
  Decimal cosine;
  if (FixedRadians(p, x) && FixedToDecimal(Series(HighTimes(x, x), 0), cosine))
    return cosine;
  return Evaluated(8, [&](Numbers& n) {
    SetRadians(n, 1, p);
    mpfr_cos(n[0], n[1], kNearest);
  });
}

// Up to 45 degrees the tangent's relative error is at most pi/2 times the angle's; past it the
// tangent is the reciprocal of that of the complement, exact in decimals, which keeps it so near
// 90 degrees.
Decimal TangentOfDegrees(Decimal t) {
  const bool complement = Decimal(45) < t;
  const Decimal::Parts p = (complement ? Decimal(90) - t : t).parts();
  return Evaluated(10, [&](Numbers& n) {
    SetRadians(n, 1, p);
    if (complement)
      mpfr_cot(n[0], n[1], kNearest);
    else
      mpfr_tan(n[0], n[1], kNearest);
  });
}

namespace {

bool NearOne(Decimal::Parts x) {
  return x.exponent < 0 && x.exponent >= -kWideDigits &&
         x.coefficient * 2 >= kPowersOfTen[-x.exponent] &&
         x.coefficient < kPowersOfTen[-x.exponent] * 2;
}

// ln x in n[0] as ln(1 + s) with s = x - 1 exact in integers for x from 0.5 to 2 (under five
// roundings), else as ln x (the decimal's two roundings and the logarithm's, over |ln x| of at
// least ln 2).
void SetLogarithm(Numbers& n, Decimal::Parts x) {
  if (NearOne(x)) {
    const Uint128 one = kPowersOfTen[-x.exponent];
    const bool below = x.coefficient < one;
    SetSigned(n[3], below ? one - x.coefficient : x.coefficient - one, below);
    TimesPowerOfTen(n[1], n[3], x.exponent, n[4]);
    mpfr_log1p(n[0], n[1], kNearest);
  } else {
    SetDecimal(n, 1, x);
    mpfr_log(n[0], n[1], kNearest);
  }
}

}  // namespace

Decimal NaturalLogarithm(Decimal x) {
  const Decimal::Parts p = x.parts();
  return Evaluated(6, [&](Numbers& n) { SetLogarithm(n, p); });
}

Decimal CommonLogarithm(Decimal x) {
  const Decimal::Parts p = x.parts();
  return Evaluated(8, [&](Numbers& n) {
    SetLogarithm(n, p);
    mpfr_set_ui(n[2], 10, kNearest);
    mpfr_log(n[2], n[2], kNearest);
    mpfr_div(n[0], n[0], n[2], kNearest);
  });
}

// e^x: x's two roundings become 2 |x| in the power. Beyond about ±14,200 the power is beyond the
// range or too small for a decimal.
Decimal Exponential(Decimal x) {
  const double estimate = x.ToDouble();
  if (estimate > 14200)
    return Decimal::BeyondRange();
  if (estimate < -14300)
    return {};
  const Decimal::Parts p = x.parts();
  return Evaluated(2 * std::fabs(estimate) + 2, [&](Numbers& n) {
    SetDecimal(n, 1, p);
    mpfr_exp(n[0], n[1], kNearest);
  });
}

// The inverse sine and cosine grow steep next to ±1: the argument's two roundings come out
// multiplied by their condition |x f'(x) / f(x)|, which takes that many more bits; then three
// roundings to degrees. The inverse tangent's condition is at most 1.
Decimal ArcSineInDegrees(Decimal x) {
  const Decimal::Parts p = x.parts();
  return Evaluated(2 * Condition(x, false) + 5, [&](Numbers& n) {
    SetDecimal(n, 1, p);
    mpfr_asin(n[0], n[1], kNearest);
    ToDegrees(n);
  });
}

Decimal ArcCosineInDegrees(Decimal x) {
  const Decimal::Parts p = x.parts();
  return Evaluated(2 * Condition(x, true) + 5, [&](Numbers& n) {
    SetDecimal(n, 1, p);
    mpfr_acos(n[0], n[1], kNearest);
    ToDegrees(n);
  });
}

Decimal ArcTangentInDegrees(Decimal x) {
  const Decimal::Parts p = x.parts();
  return Evaluated(8, [&](Numbers& n) {
    SetDecimal(n, 1, p);
    mpfr_atan(n[0], n[1], kNearest);
    ToDegrees(n);
  });
}

Decimal Power(Decimal base, Decimal exponent) {
  const Decimal::Parts x = base.parts();
  const Decimal::Parts y = exponent.parts();
  if (y.coefficient == 0)
    return Decimal(1);
  const bool whole = exponent.IsInteger();
  const bool negative = x.negative && whole && Odd(y);
  const Decimal::Parts magnitude{x.coefficient, x.exponent, false};
  if (x.exponent <= 0 && x.exponent >= -kWideDigits && x.coefficient == kPowersOfTen[-x.exponent])
    return negative ? Decimal(-1) : Decimal(1);
  std::int64_t n = 0;
  if (whole && SmallWhole(y, n))
    return WholePower(magnitude, n, negative);
  return GeneralPower(magnitude, y, negative, whole);
}

}  // namespace numora::precise
