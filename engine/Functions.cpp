#include "engine/Functions.h"

#include "runtime/Degrees.h"
#include "runtime/Text.h"

namespace numora {

namespace {

// The landmarks: the arguments at which a function's value is a number of 34 digits, which its
// rule then gives exactly.

bool Always(Decimal, Decimal) {
  return true;
}

// A square root is exact when its square is the argument, worked out without rounding.
bool ExactRoot(Decimal x, Decimal root) {
  Decimal square;
  return decimal_integers::ExactProduct(root, root, square) && square == x;
}

bool AtOne(Decimal x, Decimal) {
  return x == Decimal(1);
}

bool AtZero(Decimal x, Decimal) {
  return x.IsZero();
}

bool PowerOfTen(Decimal x, Decimal) {
  const Uint128 c = x.parts().coefficient;
  const int digits = DigitCount(c);
  return digits > 0 && c == kPowersOfTen[digits - 1];
}

// Whether a value of 0 or more is `digit` (1 to 9) times 10^exponent, whatever zeros its
// coefficient ends in (0.50 is 0.5). Told from its parts: most values met here are a function's
// 34 digits, which the decimal comparison hands to the library, large code that a typical entry
// with a function would then fetch at every call (bench/README, figure 9).
bool IsDigitTimesPowerOfTen(Decimal magnitude, unsigned digit, int exponent) {
  const Decimal::Parts p = magnitude.parts();
  // A coefficient of at least 1 on a greater exponent is at least ten times the power.
  if (magnitude.beyondRange() || p.exponent > exponent || exponent - p.exponent >= kDecimalDigits)
    return false;
  return p.coefficient == digit * kPowersOfTen[exponent - p.exponent];
}

// Any of the values from -1 to 1 in steps of a half (0, ±0.5, ±1), or in steps of 1 (0, ±1).
bool InSteps(Decimal x, bool halves) {
  const Decimal magnitude = Magnitude(x);
  return magnitude.IsZero() || IsDigitTimesPowerOfTen(magnitude, 1, 0) ||
         (halves && IsDigitTimesPowerOfTen(magnitude, 5, -1));
}

// The inverse sine and cosine of 0, ±0.5 and ±1 are whole degrees; the inverse tangent of 0 and
// ±1.
bool AtHalves(Decimal x, Decimal) {
  return InSteps(x, true);
}

bool AtWholes(Decimal x, Decimal) {
  return InSteps(x, false);
}

// A sine, cosine or tangent of a whole number of degrees that is 0, ±0.5 or ±1: no other rational
// angle has a rational sine, cosine or tangent.
bool WholeDegreesAtHalves(Decimal x, Decimal value) {
  return x.IsInteger() && AtHalves(value, value);
}

}  // namespace

const FunctionRule kFunctions[] = {
    {u"sin", SineOfDegrees, WholeDegreesAtHalves, Domain::Any},
    {u"cos", CosineOfDegrees, WholeDegreesAtHalves, Domain::Any},
    {u"tan", TangentOfDegrees, WholeDegreesAtHalves, Domain::Any},
    {u"sqrt", SquareRoot, ExactRoot, Domain::NotNegative},
    {u"abs", Magnitude, Always, Domain::Any},
    {u"ln", NaturalLogarithm, AtOne, Domain::Positive},
    {u"log", CommonLogarithm, PowerOfTen, Domain::Positive},
    {u"exp", Exponential, AtZero, Domain::Any},
    {u"asin", ArcSineInDegrees, AtHalves, Domain::UnitInterval},
    {u"acos", ArcCosineInDegrees, AtHalves, Domain::UnitInterval},
    {u"atan", ArcTangentInDegrees, AtWholes, Domain::Any},
};
const std::size_t kFunctionCount = std::size(kFunctions);

bool InDomain(Domain domain, Decimal x) {
  switch (domain) {
    case Domain::Any:
      return true;
    case Domain::NotNegative:
      return !x.IsNegative();
    case Domain::Positive:
      return !x.IsNegative() && !x.IsZero();
    case Domain::UnitInterval:
      return !(Decimal(1) < Magnitude(x));
  }
  return false;
}

namespace {

// A name typed in any letter case against one written in lower case.
bool SameName(std::u16string_view typed, std::u16string_view name) {
  if (typed.size() != name.size())
    return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (LowerCase(typed[i]) != name[i])
      return false;
  }
  return true;
}

}  // namespace

// The tables are short: each name is compared in turn.
Named LookUpName(std::u16string_view name) {
  for (std::size_t i = 0; i < kFunctionCount; ++i) {
    if (SameName(name, kFunctions[i].name))
      return {Named::Kind::Function, static_cast<std::uint8_t>(i)};
  }
  for (std::size_t i = 0; i < std::size(kConstants); ++i) {
    if (SameName(name, kConstants[i].name))
      return {Named::Kind::Constant, static_cast<std::uint8_t>(i)};
  }
  if (SameName(name, kAnswerName))
    return {Named::Kind::Answer, 0};
  return {};
}

}  // namespace numora
