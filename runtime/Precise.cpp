#include "runtime/Precise.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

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
[[gnu::always_inline]] inline Wide Times(Uint128 x, Uint128 y) {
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

[[gnu::always_inline]] inline Uint128 HighTimes(Uint128 x, Uint128 y) {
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

// The one way every fast path hands its result over: a value v 2^-q (v other than 0, q from 1 to
// 128) of either sign, within `error` units of 2^-q of the true value, as the nearest decimal to
// the true value times 10^shift. False when the error leaves the nearest decimal undecided (the
// true value may lie on the other side of halfway) or the value needs more than 38 decimals to
// reach its 34th digit: the accurate path takes over then.
bool FixedToDecimal(Uint128 v, int q, Uint128 error, bool negative, std::int64_t shift,
                    Decimal& out) {
  // v 2^-q lies in [2^(n-1-q), 2^(n-q)): its first digit's place is about (n - 1 - q) log10 2,
  // estimated one low at most.
  const int n = BitLength(v);
  int p = kDecimalDigits - 1 - (((n - 1 - q) * 1233) >> 12);
  const Uint128 fractionMask = q == 128 ? ~Uint128{0} : (Uint128{1} << q) - 1;
  const Uint128 half = Uint128{1} << (q - 1);
  for (int tries = 0; tries < 3; ++tries) {
    if (p < 0 || p > kWideDigits)
      return false;
    const Wide w = Times(v, kPowersOfTen[p]);
    const Uint128 whole = q == 128 ? w.high : w.high << (128 - q) | w.low >> q;
    if (whole >= kPowersOfTen[kDecimalDigits]) {
      --p;
      continue;
    }
    if (whole < kPowersOfTen[kDecimalDigits - 1]) {
      ++p;
      continue;
    }
    Uint128 scaled = 0;
    if (__builtin_mul_overflow(error, kPowersOfTen[p], &scaled))
      return false;
    const Uint128 fraction = w.low & fractionMask;
    const Uint128 distance = fraction > half ? fraction - half : half - fraction;
    if (distance <= scaled)
      return false;
    // Just above a power of ten the true value may lie below it, where the decimals are ten
    // times closer.
    if (whole == kPowersOfTen[kDecimalDigits - 1] && fraction <= scaled)
      return false;
    out = Decimal::Rounded(whole + (fraction > half ? 1 : 0), shift - p, negative, Tail::None);
    return true;
  }
  return false;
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
  if (FixedRadians(p, x) &&
      FixedToDecimal(HighTimes(x, Series(HighTimes(x, x), 1)), 127, kFixedError, false, 0, sine))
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
  if (FixedRadians(p, x) &&
      FixedToDecimal(Series(HighTimes(x, x), 0), 127, kFixedError, false, 0, cosine))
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

// ---- The fast paths of the logarithms and the exponential: the same 128-bit fixed point.
//
// Sums of more than 128 bits are kept in two words, the whole part above (high) and the fraction
// at 2^-128 (low).

Wide Plus(Wide x, Wide y) {
  const Uint128 low = x.low + y.low;
  return {x.high + y.high + (low < x.low ? 1 : 0), low};
}

// x - y, for x at least y.
Wide Minus(Wide x, Wide y) {
  return {x.high - y.high - (x.low < y.low ? 1 : 0), x.low - y.low};
}

bool Below(Wide x, Wide y) {
  return x.high < y.high || (x.high == y.high && x.low < y.low);
}

Wide ShiftedRight(Wide x, int n) {
  if (n == 0)
    return x;
  if (n >= 256)
    return {0, 0};
  if (n >= 128)
    return {0, x.high >> (n - 128)};
  return {x.high >> n, x.high << (128 - n) | x.low >> n};
}

// The signed sum of two magnitudes with their signs, as a magnitude and a sign.
Wide SignedSum(Wide x, bool negativeX, Wide y, bool negativeY, bool& negative) {
  if (negativeX == negativeY) {
    negative = negativeX;
    return Plus(x, y);
  }
  const bool less = Below(x, y);
  const Wide difference = less ? Minus(y, x) : Minus(x, y);
  negative = (less ? negativeY : negativeX) && (difference.high | difference.low) != 0;
  return difference;
}

// A sum in two words, within `error` units of 2^-128, on one word for FixedToDecimal: v 2^-q
// within `e` units of 2^-q.
void OnOneWord(Wide s, Uint128 error, Uint128& v, int& q, Uint128& e) {
  const int k = BitLength(s.high);
  v = ShiftedRight(s, k).low;
  q = 128 - k;
  e = k == 0 ? error : (error >> k) + 2;
}

constexpr int kLogTerms = 7;    // ln(1 + t) for t below 2^-18, to t^7 / 7
constexpr int kExpTerms = 8;    // e^t for t below 2^-15, to t^8 / 8!
constexpr int kExpCoarse = 19;  // e^(a/8) for a from 0 to 18: up to ln 10
constexpr int kArcTerms = 8;    // atan v for v below 2^-8, to v^15 / 15
constexpr int kInverses = 2 * kArcTerms - 1;
constexpr int kArcSteps = 256;         // atan(k/256) for k from 0 to 255
constexpr int kLeastFixedPower = -76;  // 10^e in binary for e from -76 to -1

struct FixedTables {
  Uint128 inverse[kInverses + 1];  // 1/k at 2^-127
  Uint128 ln2;                     // at 2^-128
  Uint128 ln10Fraction;            // ln 10 - 2 at 2^-128
  Uint128 inverseLn10;             // 1 / ln 10 at 2^-128
  // The logarithm's three reductions: reduce[l][i] at 2^-63 is the least such number at or above
  // 1 / (1 + i 2^(-6 - 6 l)), and lnReduce[l][i] its logarithm, negated, at 2^-128.
  std::uint64_t reduce[3][65];
  Uint128 lnReduce[3][65];
  Uint128 expCoarse[kExpCoarse];  // e^(a/8) at 2^-124
  Uint128 expFine[64];            // e^(b/512) at 2^-127
  Uint128 expFiner[64];           // e^(c/32768) at 2^-127
  Uint128 arcTangent[kArcSteps];  // atan(k/256) at 2^-128
  Uint128 degreesPerRadian;       // 180 / pi at 2^-121
  // 10^-e as a mantissa of 256 bits in two words (rounded down) over 2^(shift + 128), for e from
  // 1 to 76.
  Wide powerMantissa[-kLeastFixedPower + 1];
  int powerShift[-kLeastFixedPower + 1];
};

// n[0] times 2^bits, rounded to the nearest whole number below 2^128.
Uint128 Scaled(Numbers& n, unsigned bits) {
  mpfr_mul_2ui(n[0], n[0], bits, kNearest);
  mpfr_round(n[0], n[0]);
  return WholeOf(n[0], n[1]);
}

const FixedTables& Fixed() {
  static const FixedTables tables = [] {
    FixedTables t{};
    Numbers n(320);
    for (int k = 1; k <= kInverses; ++k) {
      mpfr_set_ui(n[0], 1, kNearest);
      mpfr_div_ui(n[0], n[0], static_cast<unsigned long>(k), kNearest);
      t.inverse[k] = Scaled(n, 127);
    }
    mpfr_const_log2(n[0], kNearest);
    t.ln2 = Scaled(n, 128);
    mpfr_set_ui(n[2], 10, kNearest);
    mpfr_log(n[0], n[2], kNearest);
    mpfr_sub_ui(n[0], n[0], 2, kNearest);
    t.ln10Fraction = Scaled(n, 128);
    mpfr_log(n[0], n[2], kNearest);
    mpfr_ui_div(n[0], 1, n[0], kNearest);
    t.inverseLn10 = Scaled(n, 128);
    for (int l = 0; l < 3; ++l) {
      const Uint128 steps = Uint128{1} << (6 + 6 * l);
      for (int i = 0; i <= 64; ++i) {
        const Uint128 r = ((Uint128{1} << 63) * steps + steps + i - 1) / (steps + i);
        t.reduce[l][i] = static_cast<std::uint64_t>(r);
        SetWhole(n[0], r);
        mpfr_div_2ui(n[0], n[0], 63, kNearest);
        mpfr_log(n[0], n[0], kNearest);
        mpfr_neg(n[0], n[0], kNearest);
        t.lnReduce[l][i] = Scaled(n, 128);
      }
    }
    for (int a = 0; a < kExpCoarse; ++a) {
      mpfr_set_ui(n[0], static_cast<unsigned long>(a), kNearest);
      mpfr_div_ui(n[0], n[0], 8, kNearest);
      mpfr_exp(n[0], n[0], kNearest);
      t.expCoarse[a] = Scaled(n, 124);
    }
    for (int b = 0; b < 64; ++b) {
      mpfr_set_ui(n[0], static_cast<unsigned long>(b), kNearest);
      mpfr_div_ui(n[0], n[0], 512, kNearest);
      mpfr_exp(n[0], n[0], kNearest);
      t.expFine[b] = Scaled(n, 127);
      mpfr_set_ui(n[0], static_cast<unsigned long>(b), kNearest);
      mpfr_div_ui(n[0], n[0], 32768, kNearest);
      mpfr_exp(n[0], n[0], kNearest);
      t.expFiner[b] = Scaled(n, 127);
    }
    for (int k = 0; k < kArcSteps; ++k) {
      mpfr_set_ui(n[0], static_cast<unsigned long>(k), kNearest);
      mpfr_div_ui(n[0], n[0], kArcSteps, kNearest);
      mpfr_atan(n[0], n[0], kNearest);
      t.arcTangent[k] = Scaled(n, 128);
    }
    mpfr_const_pi(n[2], kNearest);
    mpfr_ui_div(n[0], 180, n[2], kNearest);
    t.degreesPerRadian = Scaled(n, 121);
    for (int e = 1; e <= -kLeastFixedPower; ++e) {
      mpfr_set_ui(n[0], 10, kNearest);
      mpfr_pow_si(n[0], n[0], -e, kNearest);
      const long exponent = mpfr_get_exp(n[0]);  // in [2^(exponent-1), 2^exponent)
      mpfr_mul_2si(n[0], n[0], 128 - exponent, kNearest);
      mpfr_floor(n[2], n[0]);
      mpfr_sub(n[0], n[0], n[2], kNearest);
      mpfr_mul_2ui(n[0], n[0], 128, kNearest);
      mpfr_floor(n[0], n[0]);
      t.powerMantissa[e] = {WholeOf(n[2], n[1]), WholeOf(n[0], n[1])};
      t.powerShift[e] = static_cast<int>(128 - exponent);
    }
    return t;
  }();
  return tables;
}

// The natural logarithm of a decimal c 10^e above 0 as a sum in two words (FixedToDecimal's
// terms), with its error in units of 2^-128. With c = 2^b f, f from 1 to 2 exact in 128 bits,
// ln x = b ln 2 + e ln 10 + ln f; f is taken next to 1 by three factors from tables, whose
// logarithms are known, and the logarithm of what is left, below 2^-18 past 1, is a short
// series. Each of b ln 2 and e ln 10 is off by half a unit per unit of b and e, the rest by at
// most 12 units; the sum may be near 0 (x near 1), where FixedToDecimal gives up.
Wide FixedLogarithm(Decimal::Parts x, bool& negative, Uint128& error) {
  constexpr Uint128 kOne = Uint128{1} << 127;
  const FixedTables& t = Fixed();
  const int b = BitLength(x.coefficient) - 1;
  Uint128 y = x.coefficient << (127 - b);  // f at 2^-127
  Wide positive = Times(static_cast<Uint128>(b), t.ln2);
  // Each factor is at least 1 / (1 + i 2^-(6 + 6 l)) for the next 6 bits i of y - 1, so that y
  // stays at or above 1, and below 1 + 2^-(6 + 6 l) + 2^-62 after it.
  for (int l = 0; l < 3; ++l) {
    const int i = static_cast<int>((y - kOne) >> (121 - 6 * l));
    const Wide product = Times(y, t.reduce[l][i]);
    y = product.high << 65 | product.low >> 63;
    positive = Plus(positive, {0, t.lnReduce[l][i]});
  }
  // ln(1 + s) = s (1 - s (1/2 - s (1/3 - ...))), every bracket between 0 and 1.
  const Uint128 s = (y - kOne) << 1;  // at 2^-128
  Uint128 sum = t.inverse[kLogTerms];
  for (int k = kLogTerms - 1; k >= 1; --k)
    sum = t.inverse[k] - HighTimes(s, sum);
  positive = Plus(positive, {0, HighTimes(s, sum) << 1});
  const Uint128 tens = static_cast<Uint128>(x.exponent < 0 ? -x.exponent : x.exponent);
  const Wide byTens = Plus(Times(tens, t.ln10Fraction), {tens * 2, 0});
  error = 12 + (static_cast<Uint128>(b) + tens + 1) / 2;
  return SignedSum(positive, false, byTens, x.exponent < 0, negative);
}

// The fast path of ln x: FixedLogarithm handed over, or false.
bool FastNaturalLogarithm(Decimal::Parts x, Decimal& out) {
  bool negative = false;
  Uint128 error = 0;
  const Wide s = FixedLogarithm(x, negative, error);
  Uint128 v = 0;
  int q = 0;
  Uint128 e = 0;
  OnOneWord(s, error, v, q, e);
  return v != 0 && FixedToDecimal(v, q, e, negative, 0, out);
}

// The fast path of log x: ln x over ln 10, that is times 1 / ln 10 (off by half a unit of
// 2^-128, which the product makes up to |ln x| / 2 units), or false.
bool FastCommonLogarithm(Decimal::Parts x, Decimal& out) {
  bool negative = false;
  Uint128 error = 0;
  const Wide s = FixedLogarithm(x, negative, error);
  const Uint128 k = Fixed().inverseLn10;
  const Wide product = Plus(Times(s.high, k), {0, HighTimes(s.low, k)});
  Uint128 v = 0;
  int q = 0;
  Uint128 e = 0;
  OnOneWord(product, error + s.high / 2 + 3, v, q, e);
  return v != 0 && FixedToDecimal(v, q, e, negative, 0, out);
}

// A decimal |x| below 2^64 at 2^-128 in two words, with its error in units of 2^-128: a whole
// number exactly, any other through 10^e in 256 bits (rounded down) and a shift: within 2 units.
// False beyond 2^64.
bool FixedOfDecimal(Decimal::Parts x, Wide& out, Uint128& error) {
  if (x.exponent >= 0) {
    if (x.exponent > 19 || x.coefficient >= kPowersOfTen[19])
      return false;
    const Uint128 whole = x.coefficient * kPowersOfTen[x.exponent];
    if ((whole >> 64) != 0)
      return false;
    out = {whole, 0};
    error = 0;
    return true;
  }
  if (x.exponent < kLeastFixedPower) {  // below 10^-42, under a unit
    out = {0, 0};
    error = 1;
    return true;
  }
  // c times the mantissa is below 2^241: its low word's share, c times the low word over 2^128, is
  // short of the true one by under 2 units, which the shift of at least 3 bits leaves under 1.
  const FixedTables& t = Fixed();
  const int e = -x.exponent;
  const Wide m = t.powerMantissa[e];
  const Wide product = Plus(Times(x.coefficient, m.high), {0, HighTimes(x.coefficient, m.low)});
  out = ShiftedRight(product, t.powerShift[e] - 128);
  if ((out.high >> 64) != 0)
    return false;
  error = 2;
  return true;
}

// e^x for x at 2^-128 in two words with its sign and error in units, |x| up to 14,000, whose
// power is well inside the range: x = m ln 10
// + r with r from 0 to ln 10, e^x = e^r 10^m; r = a/8 + b/512 + c/32768 + t, t below 2^-15, the
// powers of e of the first three from tables and e^t a short series. The product is within 4
// units of 2^-121 of e^r as r stands, and r is off by x's error and half a unit of 2^-128 per
// unit of m, which e^r below 10 makes under a tenth as many units of 2^-121. False beyond that
// range, or when the error leaves the nearest decimal undecided.
bool FixedExponential(Wide fixed, bool negativeX, Uint128 errorX, Decimal& out) {
  constexpr double kLn10 = 2.302585092994046;
  if (fixed.high > 14000)
    return false;
  const FixedTables& t = Fixed();
  constexpr double kTwoToMinus64 = 1.0 / 18446744073709551616.0;
  const double estimate =
      (static_cast<double>(static_cast<std::uint64_t>(fixed.high)) +
       static_cast<double>(static_cast<std::uint64_t>(fixed.low >> 64)) * kTwoToMinus64) *
      (negativeX ? -1 : 1);
  auto m = static_cast<std::int64_t>(std::floor(estimate / kLn10));
  Wide r;
  for (int tries = 0;; ++tries) {
    if (tries == 3)
      return false;
    const Uint128 tens = static_cast<Uint128>(m < 0 ? -m : m);
    const Wide byTens = Plus(Times(tens, t.ln10Fraction), {tens * 2, 0});
    bool negative = false;
    r = SignedSum(fixed, negativeX, byTens, m >= 0, negative);
    if (negative) {
      --m;
      continue;
    }
    if (r.high >= 3 || (r.high == 2 && r.low >= t.ln10Fraction)) {
      ++m;
      continue;
    }
    break;
  }
  const Uint128 errorR = errorX + static_cast<Uint128>(m < 0 ? -m : m) / 2 + 1;
  const auto index = static_cast<int>(r.high << 15 | r.low >> 113);  // r 2^15, whole
  const int a = index >> 12;
  if (a >= kExpCoarse)
    return false;
  const Uint128 rest = r.low & ((Uint128{1} << 113) - 1);  // t at 2^-128
  const Uint128* inverseFactorial = Tables().inverseFactorial;
  Uint128 sum = inverseFactorial[kExpTerms];
  for (int k = kExpTerms - 1; k >= 0; --k)
    sum = inverseFactorial[k] + HighTimes(rest, sum);    // e^t at 2^-127
  sum = HighTimes(t.expFiner[index & 63], sum);          // at 2^-126
  sum = HighTimes(t.expFine[(index >> 6) & 63], sum);    // at 2^-125
  const Uint128 power = HighTimes(t.expCoarse[a], sum);  // at 2^-121
  return FixedToDecimal(power, 121, 6 + errorR / 8, false, m, out);
}

// The fast path of e^x: x in fixed point (FixedOfDecimal), then FixedExponential.
bool FastExponential(Decimal::Parts x, Decimal& out) {
  Wide fixed;
  Uint128 errorX = 0;
  return FixedOfDecimal(x, fixed, errorX) && FixedExponential(fixed, x.negative, errorX, out);
}

// The fast path of x^y for x above 0 other than 1 and |y| below 2^20: e^(y ln x), ln x from
// FixedLogarithm and y from FixedOfDecimal, their product within |y| times ln x's error, |ln x|
// times y's and a unit, then FixedExponential. An exact power halfway between two decimals is
// never decided here (no bound reaches 0), nor is one the product leaves too rough (a large y
// of an x next to 1): the accurate path takes them.
bool FastPower(Decimal::Parts x, Decimal::Parts y, Decimal& out) {
  Wide fy;
  Uint128 errorY = 0;
  if (!FixedOfDecimal(y, fy, errorY) || (fy.high >> 20) != 0)
    return false;
  bool negativeLn = false;
  Uint128 errorLn = 0;
  const Wide ln = FixedLogarithm(x, negativeLn, errorLn);
  if (ln.high > 14000)
    return false;
  Wide z = Plus(Times(fy.high, ln.low), Times(fy.low, ln.high));
  z = Plus(z, {fy.high * ln.high, HighTimes(fy.low, ln.low)});
  const Uint128 error = (fy.high + 1) * errorLn + (ln.high + 1) * errorY + 2;
  const bool negative = (negativeLn != y.negative) && (z.high | z.low) != 0;
  return FixedExponential(z, negative, error, out);
}

// ---- The fast paths of the inverse tangent, sine and cosine, in the same fixed point.

// A number below 2^128 to about 53 bits.
double Approximately(Uint128 v) {
  constexpr double kTwoTo64 = 18446744073709551616.0;
  return static_cast<double>(static_cast<std::uint64_t>(v >> 64)) * kTwoTo64 +
         static_cast<double>(static_cast<std::uint64_t>(v));
}

// An error bound worked out in doubles as whole units, rounded up, with a margin for the doubles'
// own rounding.
Uint128 Units(double error) {
  if (!(error < 1e18))
    return Uint128{1} << 100;  // no bound: nothing decided
  return static_cast<std::uint64_t>(error * 1.01) + 1;
}

// A number below 2^128 to 64 bits, and a long double from 1/2 to 1 back as 64 bits at 2^-128.
long double Closely(Uint128 v) {
  constexpr long double kTwoTo64 = 18446744073709551616.0L;
  return static_cast<long double>(static_cast<std::uint64_t>(v >> 64)) * kTwoTo64 +
         static_cast<long double>(static_cast<std::uint64_t>(v));
}
Uint128 FromBelowOne(long double v) {
  constexpr long double kTwoTo64 = 18446744073709551616.0L;
  const long double below = std::min(v, 1 - 1 / kTwoTo64);
  return static_cast<Uint128>(static_cast<std::uint64_t>(below * kTwoTo64)) << 64;
}

// 1 - d r for d at 2^-127 and r at 2^-128, at 2^-128 as a magnitude and a sign, when it is below
// 2^-40; false otherwise. Within 1 unit.
bool Residual(Uint128 d, Uint128 r, Uint128& magnitude, bool& negative) {
  const Wide product = Times(d, r);  // d r at 2^-255
  const Wide one{Uint128{1} << 127, 0};
  negative = Below(one, product);
  const Wide difference = negative ? Minus(product, one) : Minus(one, product);
  if ((difference.high >> 87) != 0)
    return false;
  magnitude = ShiftedRight(difference, 127).low;
  return true;
}

// 1 / d for d at 2^-127 above 1 and below 2, at 2^-128, with its error in units: from the
// long double's reciprocal (64 bits), one of Newton's steps r + r (1 - d r), which doubles the
// good bits; the residual 1 - d r after it bounds the error, |r - 1/d| = |1 - d r| / d. False
// when the residual is not small, which a long double of 64 bits does not leave.
bool Reciprocal(Uint128 d, Uint128& r, Uint128& error) {
  constexpr long double kTwoTo127 = 18446744073709551616.0L * 9223372036854775808.0L;
  r = FromBelowOne(kTwoTo127 / Closely(d));
  Uint128 e = 0;
  bool negative = false;
  if (!Residual(d, r, e, negative))
    return false;
  const Uint128 correction = HighTimes(r, e);
  r = negative ? r - correction : r + correction;
  if (!Residual(d, r, e, negative))
    return false;
  error = e + 1;
  return true;
}

// A sum in two words to about 53 bits.
double Approximately(Wide v) {
  constexpr double kTwoTo128 = 18446744073709551616.0 * 18446744073709551616.0;
  return Approximately(v.high) * kTwoTo128 + Approximately(v.low);
}

// v times k/256 for k below 256, truncated: under a unit short.
Wide TimesSteps(Wide v, int k) {
  const auto steps = static_cast<Uint128>(k);
  return ShiftedRight(Plus(Times(v.low, steps), {v.high * steps, 0}), 8);
}

// The angle atan(p / q) in degrees at 2^-121, p and q at 2^-128 in two words (below 2^64), other
// than 0, with their errors in units, and the error of the angle. For p / q up to 1, with c =
// k/256 just below it, atan(p / q) = atan c + atan v with v = (p - c q) / (q + c p) from 0 to
// 2^-8: atan c from a table, atan v a short series, the quotient by Newton's reciprocal, whose
// residual bounds its error. v moves by at most 2 / q per unit of p's or q's error. Above 1, the
// complement of the angle of q / p. False where a step cannot bound its error.
bool FixedAngle(Wide p, Uint128 errorP, Wide q, Uint128 errorQ, Uint128& degrees, Uint128& error) {
  const FixedTables& t = Fixed();
  const bool complement = Below(q, p);
  if (complement) {
    std::swap(p, q);
    std::swap(errorP, errorQ);
  }
  const double sizeQ = Approximately(q);
  int k = std::min(255, static_cast<int>(256 * (Approximately(p) / sizeQ)));
  Wide cq = TimesSteps(q, k);
  if (Below(p, cq)) {  // the double's quotient a hair high
    --k;
    cq = TimesSteps(q, k);
  }
  const Wide numerator = Minus(p, cq);
  const Wide denominator = Plus(q, TimesSteps(p, k));
  // The denominator's leading bit at 127: d from 1 to 2 at 2^-127, the numerator put as far.
  const int shift =
      (denominator.high != 0 ? 128 + BitLength(denominator.high) : BitLength(denominator.low)) -
      128;
  const Uint128 d = shift >= 0 ? ShiftedRight(denominator, shift).low : denominator.low << -shift;
  const Uint128 n = shift >= 0 ? ShiftedRight(numerator, shift).low : numerator.low << -shift;
  Uint128 r = 0;
  Uint128 errorR = 0;
  if (!Reciprocal(d, r, errorR))
    return false;
  const Uint128 v = HighTimes(n, r) << 1;  // n / d at 2^-128, below 2^-8 (and a hair)
  // atan v = v (1 - w (1/3 - w (1/5 - ...))) with w = v^2, every bracket between 0 and 1.
  const Uint128 w = HighTimes(v, v);
  Uint128 sum = t.inverse[kInverses];
  for (int j = kInverses - 2; j >= 1; j -= 2)
    sum = t.inverse[j] - HighTimes(w, sum);
  const Uint128 angle = t.arcTangent[k] + (HighTimes(v, sum) << 1);  // radians at 2^-128
  const double errorV = 2 * (Approximately(errorP) + Approximately(errorQ) + 2) /
                            (sizeQ / (18446744073709551616.0 * 18446744073709551616.0)) +
                        Approximately(errorR) / 64 + 4;
  const Uint128 inDegrees = HighTimes(angle, t.degreesPerRadian);
  degrees = complement ? (Uint128{90} << 121) - inDegrees : inDegrees;
  // 180 / pi is below 64: an error of e units of 2^-128 in radians is under e / 2 of 2^-121.
  error = Units((errorV + 4) / 2) + 2;
  return true;
}

// The fast path of the inverse tangent of x other than 0 and ±1, in degrees: the angle of |x|
// against 1, the sign put back. False for |x| from 2^64 on, or where the error leaves the
// nearest decimal undecided (often for |x| below about 0.01, whose angle in fixed point keeps
// fewer digits).
bool FastArcTangent(Decimal::Parts x, Decimal& out) {
  Wide fixed;
  Uint128 errorX = 0;
  Uint128 degrees = 0;
  Uint128 error = 0;
  return FixedOfDecimal(x, fixed, errorX) && (fixed.high | fixed.low) != 0 &&
         FixedAngle(fixed, errorX, {1, 0}, 0, degrees, error) &&
         FixedToDecimal(degrees, 121, error, x.negative, 0, out);
}

// The sine and cosine of the angle an x from -1 to 1 other than 0, ±0.5 and ±1 is the inverse
// sine of: |x| and sqrt(1 - x^2), at 2^-128 with their errors in units. The root is a times
// Newton's reciprocal square root z, z + z (1 - a z^2) / 2 once from the long double's, a put on
// [1/4, 1) by an even shift first; its residual bounds the error. False next to ±1, where 1 - x^2
// loses too many bits, and next to 0, where the root is too close to 1 to be held.
bool FixedSineAndCosine(Decimal::Parts x, Uint128& sine, Uint128& errorSine, Uint128& cosine,
                        Uint128& errorCosine) {
  Wide fixed;
  if (!FixedOfDecimal(x, fixed, errorSine) || fixed.high != 0 || fixed.low == 0)
    return false;
  sine = fixed.low;
  const Uint128 a = ~HighTimes(sine, sine) + 1;  // 1 - x^2, within 2 errorSine + 1 units
  const Uint128 errorA = 2 * errorSine + 1;
  const int shift = (128 - BitLength(a)) / 2;
  if (shift > 20)
    return false;
  const Uint128 scaled = a << (2 * shift);  // from 1/4 to 1
  // y = z / 2 from 1/2 to 1 at 2^-128, and 1 - a z^2 = 1 - 4 a y^2; 64 bits from the long
  // double's root, one step.
  constexpr double kTwoTo128 = 18446744073709551616.0 * 18446744073709551616.0;
  constexpr long double kTwoTo128Long = 18446744073709551616.0L * 18446744073709551616.0L;
  Uint128 y = FromBelowOne(0.5L / std::sqrt(Closely(scaled) / kTwoTo128Long));
  double residual = 1;
  for (int step = 0; step < 2; ++step) {
    const Uint128 quarter = HighTimes(scaled, HighTimes(y, y));  // a y^2, within 2 units
    const bool below = quarter < (Uint128{1} << 126);
    const Uint128 gap = below ? (Uint128{1} << 126) - quarter : quarter - (Uint128{1} << 126);
    residual = 4 * (Approximately(gap) + 2) / kTwoTo128;
    if (step == 1)
      break;
    const Uint128 correction = HighTimes(y, gap << 1);  // y (1 - 4 a y^2) / 2
    y = below ? y + correction : y - correction;
  }
  if (residual > 1e-20)
    return false;
  // sqrt(a) = a z = 2 a y, off by the relative residual and a's error over 2 a. For |x| below
  // about 2^-63 the root reaches 1, 2^128 at 2^-128, which a word does not hold.
  const Uint128 halfRoot = HighTimes(scaled, y);
  if ((halfRoot >> 127) != 0)
    return false;
  cosine = (halfRoot << 1) >> shift;
  errorCosine =
      Units(Approximately(cosine) * (residual + Approximately(errorA) / (2 * Approximately(a)))) +
      3;
  return true;
}

// The fast path of the inverse sine of x other than 0, ±0.5 and ±1, in degrees: the angle whose
// tangent is |x| / sqrt(1 - x^2), the sign put back.
bool FastArcSine(Decimal::Parts x, Decimal& out) {
  Uint128 sine = 0;
  Uint128 errorSine = 0;
  Uint128 cosine = 0;
  Uint128 errorCosine = 0;
  Uint128 degrees = 0;
  Uint128 error = 0;
  return FixedSineAndCosine(x, sine, errorSine, cosine, errorCosine) &&
         FixedAngle({0, sine}, errorSine, {0, cosine}, errorCosine, degrees, error) &&
         FixedToDecimal(degrees, 121, error, x.negative, 0, out);
}

// The fast path of the inverse cosine: the angle whose tangent is sqrt(1 - x^2) / |x|, taken from
// 180 degrees for a negative x.
bool FastArcCosine(Decimal::Parts x, Decimal& out) {
  Uint128 sine = 0;
  Uint128 errorSine = 0;
  Uint128 cosine = 0;
  Uint128 errorCosine = 0;
  Uint128 degrees = 0;
  Uint128 error = 0;
  if (!FixedSineAndCosine(x, sine, errorSine, cosine, errorCosine) ||
      !FixedAngle({0, cosine}, errorCosine, {0, sine}, errorSine, degrees, error))
    return false;
  if (!x.negative)
    return FixedToDecimal(degrees, 121, error, false, 0, out);
  // Past 90 degrees the angle takes 2^-120, a unit more.
  return FixedToDecimal((Uint128{180} << 120) - (degrees >> 1), 120, error / 2 + 2, false, 0, out);
}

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
  Decimal fast;
  if (FastNaturalLogarithm(p, fast))
    return fast;
  return Evaluated(6, [&](Numbers& n) { SetLogarithm(n, p); });
}

Decimal CommonLogarithm(Decimal x) {
  const Decimal::Parts p = x.parts();
  Decimal fast;
  if (FastCommonLogarithm(p, fast))
    return fast;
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
  const Decimal::Parts p = x.parts();
  Decimal fast;
  if (FastExponential(p, fast))
    return fast;
  const double estimate = x.ToDouble();
  if (estimate > 14200)
    return Decimal::BeyondRange();
  if (estimate < -14300)
    return {};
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
  Decimal fast;
  if (FastArcSine(p, fast))
    return fast;
  return Evaluated(2 * Condition(x, false) + 5, [&](Numbers& n) {
    SetDecimal(n, 1, p);
    mpfr_asin(n[0], n[1], kNearest);
    ToDegrees(n);
  });
}

Decimal ArcCosineInDegrees(Decimal x) {
  const Decimal::Parts p = x.parts();
  Decimal fast;
  if (FastArcCosine(p, fast))
    return fast;
  return Evaluated(2 * Condition(x, true) + 5, [&](Numbers& n) {
    SetDecimal(n, 1, p);
    mpfr_acos(n[0], n[1], kNearest);
    ToDegrees(n);
  });
}

Decimal ArcTangentInDegrees(Decimal x) {
  const Decimal::Parts p = x.parts();
  Decimal fast;
  if (FastArcTangent(p, fast))
    return fast;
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
  Decimal fast;
  if (FastPower(magnitude, y, fast))
    return negative ? -fast : fast;
  return GeneralPower(magnitude, y, negative, whole);
}

}  // namespace numora::precise
