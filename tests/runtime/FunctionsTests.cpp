#include <gtest/gtest.h>

#include <string>

#include "runtime/Decimal.h"
#include "runtime/Degrees.h"
#include "tests/support/Support.h"
#include "tests/support/TrueValues.h"

namespace numora::test {
namespace {

// A function at an argument that is hard for it.
struct HardCase {
  const char* name;
  Function function;
  const char* argument;
};

void PrintTo(const HardCase& c, std::ostream* out) {
  *out << c.argument;
}

Decimal Apply(Function f, Decimal x) {
  switch (f) {
    case Function::Sine:
      return SineOfDegrees(x);
    case Function::Cosine:
      return CosineOfDegrees(x);
    case Function::Tangent:
      return TangentOfDegrees(x);
    case Function::NaturalLogarithm:
      return NaturalLogarithm(x);
    case Function::CommonLogarithm:
      return CommonLogarithm(x);
    case Function::Exponential:
      return Exponential(x);
    case Function::ArcSine:
      return ArcSineInDegrees(x);
    case Function::ArcCosine:
      return ArcCosineInDegrees(x);
    case Function::ArcTangent:
      return ArcTangentInDegrees(x);
    case Function::SquareRoot:
      return SquareRoot(x);
  }
  return {};
}

// Each function within one unit of the 34th digit of its true value (the square root within half
// a unit: correctly rounded) at the arguments that are hard for it: negative, tiny and huge ones,
// next to the landmarks (a right angle, 1 for the logarithms, ±1 for the inverse sine and
// cosine) and at the domain's edges. The library's sine of a small negative angle was 840,000
// units off, and its tangent next to 90 degrees several.
class Functions : public testing::TestWithParam<HardCase> {};

TEST_P(Functions, AreWithinOneUnitOfTheTrueValue) {
  const HardCase& c = GetParam();
  const Decimal x = DecimalOf(c.argument);
  const Decimal got = Apply(c.function, x);
  const double most = c.function == Function::SquareRoot ? 0.5 : 1.0;
  EXPECT_LE(UnitsFromTrue(got, c.function, x), most) << "got " << ValueText(got);
}

INSTANTIATE_TEST_SUITE_P(
    HardCases, Functions,
    testing::Values(
        HardCase{"SineSmallNegative", Function::Sine, "-0.0003632476260859185951065781220515992"},
        HardCase{"SineTinyNegative", Function::Sine, "-1E-40"},
        HardCase{"SineLeast", Function::Sine, "1E-6176"},
        HardCase{"SineNextToRightAngle", Function::Sine, "89.99999999999999999999999999999999"},
        HardCase{"SineNextToHalfTurn", Function::Sine, "179.9999999999999999999999999999999"},
        HardCase{"SineThirtyFourDigits", Function::Sine, "12.34567890123456789012345678901234"},
        HardCase{"SineHuge", Function::Sine, "123456789012345678901234567.8901234"},
        HardCase{"SineOfTheGreatestPowerOfTen", Function::Sine, "1E+6111"},
        HardCase{"SineHugeNegative", Function::Sine, "-9.87654321E+4321"},
        HardCase{"CosineHugeWholeTurns", Function::Cosine, "9E+6000"},
        HardCase{"TangentHugeNegative", Function::Tangent, "-123456789E+5000"},
        HardCase{"SineOfAThird", Function::Sine, "0.3333333333333333333333333333333333"},
        // Turns taken off in integers: next to a turn, on both sides of the point, at the edges
        // of the exponents the coefficient's remainder takes.
        HardCase{"SineNextToAFullTurn", Function::Sine, "359.9999999999999999999999999999999"},
        HardCase{"SinePastAFullTurn", Function::Sine, "360.0000000000000000000000000000001"},
        HardCase{"CosineTurnsAndAQuarterDegree", Function::Cosine,
                 "720000000000000000000000000000.2500"},
        HardCase{"SineHundredsOfDegrees", Function::Sine, "123456789E+2"},
        HardCase{"SineTensOfDegrees", Function::Sine, "987654321E+1"},
        HardCase{"SineThousandsOfDegrees", Function::Sine, "1234567E+3"},
        HardCase{"SineAtTheLeastExponentReduced", Function::Sine,
                 "1234567890123456789012345678901234E-35"},
        HardCase{"CosineBelowTheLeastExponentReduced", Function::Cosine,
                 "1234567890123456789012345678901234E-36"},
        HardCase{"CosineNegativeNextToRightAngle", Function::Cosine,
                 "-89.94214393330301836495492366957555"},
        HardCase{"CosineNextToRightAngle", Function::Cosine, "90.00000000000000000000000000000001"},
        HardCase{"CosineTiny", Function::Cosine, "1E-20"},
        HardCase{"CosineNextToFortyFive", Function::Cosine, "44.99999999999999999999999999999999"},
        HardCase{"TangentReducedHuge", Function::Tangent, "6023287560917638758E-15"},
        HardCase{"TangentNextToRightAngle", Function::Tangent,
                 "89.99999999999999999999999999999999"},
        HardCase{"TangentPastRightAngle", Function::Tangent, "90.00000000000000000000000000000001"},
        HardCase{"TangentNegative", Function::Tangent, "-271.5"},
        HardCase{"TangentNextToFortyFive", Function::Tangent,
                 "45.00000000000000000000000000000001"},
        HardCase{"LnNextToOneAbove", Function::NaturalLogarithm,
                 "1.000000000000000000000000000000001"},
        HardCase{"LnNextToOneBelow", Function::NaturalLogarithm,
                 "0.9999999999999999999999999999999999"},
        HardCase{"LnLeast", Function::NaturalLogarithm, "1E-6176"},
        HardCase{"LnGreatest", Function::NaturalLogarithm,
                 "9.999999999999999999999999999999999E+6144"},
        HardCase{"LnOfTwo", Function::NaturalLogarithm, "2"},
        HardCase{"LnAFewThousandthsPastOne", Function::NaturalLogarithm, "1.0001"},
        HardCase{"LnAFewThousandthsBelowOne", Function::NaturalLogarithm, "0.9999"},
        HardCase{"LnCancelling", Function::NaturalLogarithm,
                 "1500000000000000000000000000000000E-33"},
        HardCase{"LogNextToOne", Function::CommonLogarithm, "1.000000000000000000000000000000001"},
        HardCase{"LogNextToAPowerOfTen", Function::CommonLogarithm,
                 "999.9999999999999999999999999999999"},
        HardCase{"LogTiny", Function::CommonLogarithm, "3E-6000"},
        HardCase{"ExpTiny", Function::Exponential, "1E-40"},
        HardCase{"ExpTinyNegative", Function::Exponential, "-1E-40"},
        HardCase{"ExpOne", Function::Exponential, "1"},
        HardCase{"ExpNearTheGreatest", Function::Exponential, "14144.1"},
        HardCase{"ExpNearTheLeast", Function::Exponential, "-14220.5"},
        HardCase{"ExpLongArgument", Function::Exponential, "-123.4567890123456789012345678901234"},
        HardCase{"ExpNextToLnTen", Function::Exponential, "2.302585092994045684017991454684364"},
        HardCase{"ExpNextToMinusLnTen", Function::Exponential,
                 "-2.302585092994045684017991454684364"},
        HardCase{"ExpLongArgumentLarge", Function::Exponential,
                 "13999.99999999999999999999999999999"},
        HardCase{"ExpLongArgumentLargeNegative", Function::Exponential,
                 "-13999.99999999999999999999999999999"},
        HardCase{"ExpPastTheFastRange", Function::Exponential, "14000.5"},
        HardCase{"AsinNextToOne", Function::ArcSine, "0.9999999999999999999999999999999999"},
        HardCase{"AsinNextToMinusOne", Function::ArcSine, "-0.9999999999999999999999999999999999"},
        HardCase{"AsinTiny", Function::ArcSine, "1E-6176"},
        HardCase{"AsinBelowTwoToMinus63", Function::ArcSine,
                 "6.563402467839327907587293252822263E-20"},
        HardCase{"AcosBelowTwoToMinus63", Function::ArcCosine, "-1.234567890123456789E-20"},
        HardCase{"AsinNextToHalf", Function::ArcSine, "0.5000000000000000000000000000000001"},
        HardCase{"AcosNextToOne", Function::ArcCosine, "0.9999999999999999999999999999999999"},
        HardCase{"AcosNextToMinusOne", Function::ArcCosine,
                 "-0.9999999999999999999999999999999999"},
        HardCase{"AcosTiny", Function::ArcCosine, "1E-40"},
        HardCase{"AtanHuge", Function::ArcTangent, "9.999999999999999999999999999999999E+6144"},
        HardCase{"AtanHugeNegative", Function::ArcTangent, "-1E+40"},
        HardCase{"AtanNextToOne", Function::ArcTangent, "1.000000000000000000000000000000001"},
        HardCase{"AtanTiny", Function::ArcTangent, "1E-6176"},
        HardCase{"AtanLargestOfNineteenDigits", Function::ArcTangent, "9999999999999999999"},
        HardCase{"AtanOfTwentyDigits", Function::ArcTangent, "-18446744073709551615"},
        HardCase{"AtanNextToAPowerOfTwo", Function::ArcTangent,
                 "2.000000000000000000000000000000001"},
        HardCase{"AsinAFewDigitsFromOne", Function::ArcSine, "0.99999"},
        HardCase{"AsinAFewDigitsFromMinusOne", Function::ArcSine, "-0.99999"},
        HardCase{"AsinSmall", Function::ArcSine, "0.00001"},
        HardCase{"AcosAFewDigitsFromOne", Function::ArcCosine, "0.99999"},
        HardCase{"AcosAFewDigitsFromMinusOne", Function::ArcCosine, "-0.99999"},
        HardCase{"AcosNextToTheHalfRoot", Function::ArcCosine,
                 "0.7071067811865475244008443621048490"},
        HardCase{"SqrtOfTwo", Function::SquareRoot, "2"},
        HardCase{"SqrtLeast", Function::SquareRoot, "1E-6176"},
        HardCase{"SqrtGreatest", Function::SquareRoot, "9.999999999999999999999999999999999E+6144"},
        HardCase{"SqrtNextToOne", Function::SquareRoot, "0.9999999999999999999999999999999999"}),
    [](const auto& info) { return info.param.name; });

// The nearest decimal wherever the true value is not within 2^-1000 of halfway between two: the
// fast paths of the functions must hand over to the accurate one where their error bound leaves
// the nearest undecided. Each of these arguments has its value within a millionth of a unit of
// halfway (found with Python's decimal at 80 digits), closer than the fast paths' bounds.
class NearHalfway : public testing::TestWithParam<HardCase> {};

TEST_P(NearHalfway, IsTheNearestDecimal) {
  const HardCase& c = GetParam();
  const Decimal x = DecimalOf(c.argument);
  const Decimal got = Apply(c.function, x);
  EXPECT_LE(UnitsFromTrue(got, c.function, x), 0.5) << "got " << ValueText(got);
}

INSTANTIATE_TEST_SUITE_P(
    Functions, NearHalfway,
    testing::Values(HardCase{"LnSmall", Function::NaturalLogarithm, "0.078958"},
                    HardCase{"LnWhole", Function::NaturalLogarithm, "371"},
                    HardCase{"LogLarge", Function::CommonLogarithm, "320115.3"},
                    HardCase{"LogThreeDecimals", Function::CommonLogarithm, "74.754"},
                    HardCase{"Exp", Function::Exponential, "83.877"},
                    HardCase{"ExpSmallNegative", Function::Exponential, "-0.008219"},
                    HardCase{"AtanLarge", Function::ArcTangent, "21738.5"},
                    HardCase{"AtanAboveOne", Function::ArcTangent, "16.5604"},
                    HardCase{"AtanSmall", Function::ArcTangent, "0.0663"},
                    HardCase{"Asin", Function::ArcSine, "0.40011"},
                    HardCase{"AsinNegative", Function::ArcSine, "-0.64819"},
                    HardCase{"AcosNegative", Function::ArcCosine, "-0.79877"},
                    HardCase{"AcosSmallNegative", Function::ArcCosine, "-0.02277"}),
    [](const auto& info) { return info.param.name; });

// Everyday arguments, as people type them (up to four digits, a few decimals), give the nearest
// decimal: a fast path whose series, tables or bound were off would show here as a value one
// unit away on some of them.
TEST(Functions, EverydayArgumentsGiveTheNearestDecimal) {
  struct Sweep {
    Function function;
    int least;  // arguments k / 100 for k from least to most, in steps of `step`
    int most;
    int step;
  };
  const Sweep sweeps[] = {
      {Function::NaturalLogarithm, 1, 100000, 137}, {Function::CommonLogarithm, 1, 100000, 139},
      {Function::Exponential, -30000, 30000, 151},  {Function::ArcSine, -100, 100, 1},
      {Function::ArcCosine, -100, 100, 1},          {Function::ArcTangent, -100000, 100000, 157},
      {Function::SquareRoot, 1, 100000, 131},
  };
  for (const Sweep& s : sweeps) {
    for (int k = s.least; k <= s.most; k += s.step) {
      const Decimal x = Decimal::FromParts(static_cast<Uint128>(k < 0 ? -k : k), -2, k < 0);
      const Decimal got = Apply(s.function, x);
      ASSERT_LE(UnitsFromTrue(got, s.function, x), 0.5)
          << "function " << static_cast<int>(s.function) << " at " << k << "E-2, got "
          << ValueText(got);
    }
  }
}

}  // namespace
}  // namespace numora::test
