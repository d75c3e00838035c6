// Holds the calculator's functions and powers to their true values on arguments made from the
// input's bytes. Each record of 25 bytes is a choice (which function, and how its argument is
// made) and an operand's shape (tests/support/DecimalPaths.h); a power takes its exponent from the
// record after it. The argument is the operand as it stands (of any size), the operand moved to
// the magnitudes the function is mostly used at, the operand made tiny and added to one of the
// function's landmarks (a multiple of 15 degrees, 1 for the logarithms, 0 and ±0.5 and ±1 for the
// inverse sine and cosine), or the landmark itself, whole turns added.
//
// Every value must be the nearest decimal to the true value (tests/support/TrueValues: MPFR at 512
// bits and more, from the argument's exact digits): within half a unit of the 34th digit. That is
// what the functions and the power give but where the true value lies within 2^-1000 of halfway
// between two decimals, which is itself within one unit; it holds far more than one unit does: a
// wrong error bound in a fast path shows as a value a hair more than half a unit off, and a true
// value that is a decimal of 34 digits (sin 30, acos -0.5, log 1000, 4^1.5, 1.1^3) must come out as
// that decimal. A power or a square root said to be exact must be the true value, and a square root
// that is the true value must be said to be exact.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/Decimal.h"
#include "runtime/Degrees.h"
#include "tests/support/DecimalPaths.h"
#include "tests/support/Support.h"
#include "tests/support/TrueValues.h"

namespace {

using numora::Decimal;
using numora::test::Function;

constexpr std::size_t kRecord = 1 + 3 * sizeof(std::uint64_t);
constexpr int kFunctions = 10;  // Function::Sine to Function::SquareRoot; then the power
// Below this many units a value is taken as the true value itself: the reference's own error is
// far below 10^-60 units, and an inexact square root lies at least some 10^-36 units from a decimal
// (a power such as 2^1E-100 lies far closer to 1 without being 1: an exact power is not told by
// it).
constexpr double kExact = 1e-39;
// How far beyond half a unit a distance may seem: it is a double, good to some 10^-16.
constexpr double kHalfUnit = 0.5 + 1e-12;

struct Record {
  unsigned choice;
  std::uint64_t words[3];
};

Record RecordAt(const std::uint8_t* data) {
  Record r{data[0], {}};
  std::memcpy(r.words, data + 1, sizeof r.words);
  return r;
}

Decimal OperandOf(const Record& r) {
  return numora::test::DecimalOfShape(r.words[0], r.words[1], r.words[2]);
}

// The operand's digits and sign at a magnitude from 10^(least - 1) to 10^(least + spread).
Decimal AtMagnitude(Decimal x, std::uint64_t word, int least, int spread) {
  const Decimal::Parts p = x.parts();
  const int magnitude = least + static_cast<int>(word % static_cast<std::uint64_t>(spread + 1));
  return Decimal::FromParts(p.coefficient, magnitude - numora::DigitCount(p.coefficient),
                            p.negative);
}

// The operand's digits and sign made tiny, from 10^-41 to 10^-1, and added to `landmark`.
Decimal NextTo(Decimal landmark, Decimal x, std::uint64_t word) {
  return landmark + AtMagnitude(x, word, -40, 39);
}

// A landmark of each function, picked by `word`.
Decimal LandmarkOf(Function function, std::uint64_t word) {
  static const Decimal kHalf = Decimal::FromParts(5, -1, false);
  static const Decimal kUnitLandmarks[] = {Decimal(-1), -kHalf, Decimal(), kHalf, Decimal(1)};
  switch (function) {
    case Function::Sine:
    case Function::Cosine:
    case Function::Tangent:
      // A multiple of 15 degrees, of either sign, and whole turns added, up to 10^17 of them.
      return Decimal(15 * static_cast<int>(word % 48) - 360) +
             Decimal(360) *
                 Decimal(static_cast<std::int64_t>((word >> 8) % 100'000'000'000'000'000));
    case Function::NaturalLogarithm:
      return Decimal(1);
    case Function::CommonLogarithm:
      return Decimal::FromParts(1, static_cast<int>(word % 21) - 10, false);
    case Function::Exponential:
      return Decimal();
    case Function::ArcSine:
    case Function::ArcCosine:
      return kUnitLandmarks[word % 5];
    case Function::ArcTangent:
      return kUnitLandmarks[2 * (word % 3)];
    case Function::SquareRoot: {
      const auto root = static_cast<std::int64_t>(word % 1'000'000);
      return Decimal(root * root);
    }
  }
  return {};
}

// The argument brought into the function's domain: the magnitude for the logarithms and the
// square root (which skip 0), and for the inverse sine and cosine a value beyond 1 in magnitude
// mirrored in the landmark it came from, or else taken as its reciprocal. False when there is none.
bool IntoDomain(Function function, Decimal landmark, Decimal& x) {
  switch (function) {
    case Function::NaturalLogarithm:
    case Function::CommonLogarithm:
      x = numora::Magnitude(x);
      return !x.IsZero();
    case Function::SquareRoot:
      x = numora::Magnitude(x);
      return true;
    case Function::ArcSine:
    case Function::ArcCosine:
      if (Decimal(1) < numora::Magnitude(x))
        x = Decimal(1) < numora::Magnitude(landmark + landmark - x) ? Decimal(1) / x
                                                                    : landmark + landmark - x;
      return true;
    default:
      return true;
  }
}

Decimal Apply(Function function, Decimal x, bool* inexact) {
  switch (function) {
    case Function::Sine:
      return numora::SineOfDegrees(x);
    case Function::Cosine:
      return numora::CosineOfDegrees(x);
    case Function::Tangent:
      return numora::TangentOfDegrees(x);
    case Function::NaturalLogarithm:
      return numora::NaturalLogarithm(x);
    case Function::CommonLogarithm:
      return numora::CommonLogarithm(x);
    case Function::Exponential:
      return numora::Exponential(x);
    case Function::ArcSine:
      return numora::ArcSineInDegrees(x);
    case Function::ArcCosine:
      return numora::ArcCosineInDegrees(x);
    case Function::ArcTangent:
      return numora::ArcTangentInDegrees(x);
    case Function::SquareRoot:
      return numora::SquareRoot(x, inexact);
  }
  return {};
}

const char* const kNames[] = {"sin", "cos",  "tan",  "ln",   "log",
                              "exp", "asin", "acos", "atan", "sqrt"};

[[noreturn]] void Fail(const std::string& call, Decimal got, double units, const char* why) {
  std::fprintf(
      stderr,
      "function fuzzer: %s gives %s, %.6g units of the 34th digit from the true value: %s\n",
      call.c_str(), numora::test::ValueText(got).c_str(), units, why);
  std::abort();
}

// The rules every value keeps (see the top of the file): `inexact` is what the call told, when it
// tells it; `exactTold` whether the value must then be said exact when it is the true value.
void Check(const std::string& call, Decimal got, double units, const bool* inexact,
           bool exactTold) {
  if (!(units <= kHalfUnit))
    Fail(call, got, units, "not the nearest decimal");
  if (inexact != nullptr && !*inexact && units > kExact)
    Fail(call, got, units, "said to be exact");
  if (inexact != nullptr && *inexact && exactTold && units <= kExact)
    Fail(call, got, units, "said to be inexact, but is the true value");
}

void CheckFunction(Function function, const Record& r) {
  const unsigned way = (r.choice / (kFunctions + 1)) % 4;
  const Decimal operand = OperandOf(r);
  const Decimal landmark = LandmarkOf(function, r.words[2] >> 24);
  Decimal x = operand;
  if (way == 1)
    x = AtMagnitude(operand, r.words[2] >> 48, function == Function::Exponential ? -8 : -4, 8);
  else if (way == 2)
    x = NextTo(landmark, operand, r.words[2] >> 48);
  else if (way == 3)
    x = landmark;
  if (x.beyondRange() || !IntoDomain(function, landmark, x))
    return;
  bool inexact = false;
  const Decimal got = Apply(function, x, &inexact);
  const bool root = function == Function::SquareRoot;
  Check(std::string(kNames[static_cast<int>(function)]) + "(" + numora::test::ValueText(x) + ")",
        got, numora::test::UnitsFromTrue(got, function, x), root ? &inexact : nullptr, root);
}

// An exponent of the kind the record's choice picks: the operand as it stands, a whole number from
// -99 to 99, a whole number of up to 19 digits, a multiple of 1/8 up to 125, or a short decimal.
Decimal ExponentOf(const Record& r) {
  const std::uint64_t w = r.words[1];
  const bool negative = ((w >> 63) & 1) != 0;
  switch (r.choice % 5) {
    case 1:
      return Decimal(static_cast<std::int64_t>(w % 199) - 99);
    case 2: {
      const auto digits = static_cast<int>((w >> 56) % 19);
      return Decimal::FromParts(w % static_cast<std::uint64_t>(numora::kPowersOfTen[digits + 1]), 0,
                                negative);
    }
    case 3:
      return Decimal::FromParts((w % 1000) * 125, -3, negative);
    case 4:
      return Decimal::FromParts(w % 10'000, -static_cast<int>((w >> 32) % 5), negative);
    default:
      return OperandOf(r);
  }
}

// A base of the kind the record's choice picks: the operand as it stands, at a magnitude from 10^-4
// to 10^4, next to 1, or a short decimal (whose whole powers are often exact).
Decimal BaseOf(const Record& r) {
  const Decimal operand = OperandOf(r);
  switch ((r.choice / (kFunctions + 1)) % 4) {
    case 1:
      return AtMagnitude(operand, r.words[2] >> 48, -3, 7);
    case 2:
      return NextTo(Decimal(1), operand, r.words[2] >> 48);
    case 3:
      return Decimal::FromParts(r.words[1] % 2'000, -static_cast<int>((r.words[1] >> 32) % 4),
                                operand.IsNegative());
    default:
      return operand;
  }
}

void CheckPower(const Record& r, const Record& next) {
  Decimal base = BaseOf(r);
  const Decimal exponent = ExponentOf(next);
  if (base.IsZero() || base.beyondRange() || exponent.beyondRange())
    return;
  if (!exponent.IsInteger())
    base = numora::Magnitude(base);
  bool inexact = false;
  const Decimal got = numora::Power(base, exponent, &inexact);
  Check(numora::test::ValueText(base) + "^" + numora::test::ValueText(exponent), got,
        numora::test::UnitsFromTruePower(got, base, exponent), &inexact, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0; at + kRecord <= size; at += kRecord) {
    const Record r = RecordAt(data + at);
    const unsigned function = r.choice % (kFunctions + 1);
    if (function < kFunctions) {
      CheckFunction(static_cast<Function>(function), r);
    } else if (at + 2 * kRecord <= size) {
      CheckPower(r, RecordAt(data + at + kRecord));
      at += kRecord;
    }
  }
  return 0;
}
