#include <gtest/gtest.h>

#include <string>

#include "runtime/Decimal.h"
#include "tests/support/Support.h"
#include "tests/support/TrueValues.h"

namespace numora::test {
namespace {

// A power: base, exponent, and the value it must have ("beyond" for none: beyond the range).
struct PowerCase {
  const char* name;
  const char* base;
  const char* exponent;
  const char* expected;
};

void PrintTo(const PowerCase& c, std::ostream* out) {
  *out << c.base << "^" << c.exponent;
}

Decimal Expected(const PowerCase& c) {
  return std::string(c.expected) == "beyond" ? Decimal::BeyondRange() : DecimalOf(c.expected);
}

// The exact power rounded once to 34 digits, ties to even, whatever the exponent's size and sign
// and the base's, as worked out from the exact integers (the library's power was far off for
// large exponents); halfway cases (1.5^29 has 35 digits ending in 5; 0.2^-50 is 5^50) go to the
// even neighbour.
class WholePowers : public testing::TestWithParam<PowerCase> {};

TEST_P(WholePowers, AreTheExactPowerRoundedOnce) {
  const PowerCase& c = GetParam();
  const Decimal got = Power(DecimalOf(c.base), DecimalOf(c.exponent));
  const Decimal expected = Expected(c);
  EXPECT_EQ(got.beyondRange(), expected.beyondRange()) << ValueText(got);
  if (!expected.beyondRange()) {
    EXPECT_TRUE(SameValue(got, expected)) << ValueText(got) << " instead of " << c.expected;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Powers, WholePowers,
    testing::Values(
        PowerCase{"Exponent92", "339941876415022137119E-18", "92",
                  "774870972766984945142866206444119E200"},
        PowerCase{"Exponent785844", "1.0085096804808302150470", "785844",
                  "9160730939319633258554030012875007E2858"},
        PowerCase{"HalfwayGoesToEven", "1.5", "29", "1278340394885893911123275756835938E-28"},
        PowerCase{"NegativeBaseOddExponent", "-1.5", "29",
                  "-1278340394885893911123275756835938E-28"},
        PowerCase{"NegativeExponent", "1.5", "-29", "7822642576269844894527246810114632E-39"},
        PowerCase{"NegativeBaseNegativeExponent", "-1.5", "-29",
                  "-7822642576269844894527246810114632E-39"},
        PowerCase{"NegativeBaseEvenExponent", "-0.3", "-77",
                  "-1826683839320051699958771705095238E7"},
        PowerCase{"NegativeBaseOddNegativeExponent", "-7", "-9",
                  "-2478093222249004903080906745213631E-41"},
        PowerCase{"FiveToTheFiftyHalfway", "5", "50", "8881784197001252323389053344726562E1"},
        PowerCase{"ReciprocalHalfway", "0.2", "-50", "8881784197001252323389053344726562E1"},
        PowerCase{"TwoTo1000", "2", "1000", "1071508607186267320948425049060002E268"},
        PowerCase{"TwoTo1024", "2", "1024", "1797693134862315907729305190789025E275"},
        PowerCase{"TwoToMinus1000", "2", "-1000", "9332636185032188789900895447238172E-335"},
        PowerCase{"ThreeToMinus999", "3", "-999", "2269167396931229941427234969221719E-510"},
        PowerCase{"JustBelowOneCubed", "9.999999999999999999999999999999999", "3",
                  "9999999999999999999999999999999997E-31"},
        PowerCase{"JustBelowOneTo1000", "0.9999999999999999999999999999999999", "1000",
                  "9999999999999999999999999999999E-31"},
        PowerCase{"JustAboveOneToMinus999", "1.000000000000000000000000000000001", "-999",
                  "999999999999999999999999999999001E-33"},
        PowerCase{"LongBaseToMinus17", "1.2345678901234567890123456789", "-17",
                  "2781284319973405472430848927593028E-35"},
        PowerCase{"ManyDigitsExponent", "1.1", "7321", "1086045557303149256632965643041797E270"},
        PowerCase{"NearTheGreatest", "2", "20412", "420989722038880663900523575914072E6112"},
        PowerCase{"BeyondTheGreatest", "2", "20420", "beyond"},
        PowerCase{"HugeExponentBeyond", "1.5", "1E+20", "beyond"},
        PowerCase{"BelowTheLeastKeepsFewerDigits", "2", "-20500", "76752E-6176"},
        PowerCase{"TooSmallIsZero", "2", "-20550", "0"},
        PowerCase{"TinyBaseToTheLeast", "0.5", "20400", "9729453679208140814333219639149588E-6175"},
        PowerCase{"ExactStaysExact", "-12", "9", "-5159780352"},
        PowerCase{"OneToAHugeExponent", "1", "1E+6000", "1"}),
    [](const auto& info) { return info.param.name; });

// How far a value lies from the expected one, in units of the expected value's 34th digit.
double UnitsApart(Decimal got, Decimal expected) {
  const Decimal::Parts p = expected.parts();
  const int first = p.exponent + DigitCount(p.coefficient) - 1;
  const Decimal unit = Decimal::FromParts(1, first - (kDecimalDigits - 1), false);
  const Decimal difference = (got - expected) / unit;
  return difference.ToDouble() < 0 ? -difference.ToDouble() : difference.ToDouble();
}

// Any other exponent gives a power within one unit of the 34th digit of the true value (given
// here correctly rounded from 70 digits), bases next to 1 with huge exponents and results next to
// the range's ends included.
class OtherPowers : public testing::TestWithParam<PowerCase> {};

TEST_P(OtherPowers, AreWithinOneUnit) {
  const PowerCase& c = GetParam();
  const Decimal got = Power(DecimalOf(c.base), DecimalOf(c.exponent));
  ASSERT_FALSE(got.beyondRange());
  EXPECT_LE(UnitsApart(got, Expected(c)), 1.0) << ValueText(got) << " instead of " << c.expected;
}

INSTANTIATE_TEST_SUITE_P(
    Powers, OtherPowers,
    testing::Values(
        PowerCase{"SevenToPointThree", "7", "0.3", "1.792789962520997228317171519028629"},
        PowerCase{"BelowOne", "0.3", "0.3", "0.6968453019359489301421350256924979"},
        PowerCase{"NegativeHalfExponent", "123.456", "-7.5",
                  "2.059010151378064532185978138157002E-16"},
        PowerCase{"TenthRoot", "2", "0.1", "1.071773462536293164213006325023342"},
        PowerCase{"NextToOneToAHugeExponent", "1.000000000000000000000000000000001", "1E+33",
                  "2.718281828459045235360287471352661"},
        PowerCase{"BelowOneToAHugeNegativeExponent", "0.999999999999999999999999999999999",
                  "-1E+33", "2.718281828459045235360287471352664"},
        PowerCase{"ReciprocalRoot", "10", "-0.5", "0.3162277660168379331998893544432719"},
        PowerCase{"TinyBase", "1E-6000", "0.9", "1E-5400"},
        PowerCase{"LargestBase", "9.999999999999999999999999999999999E+6144", "0.999",
                  "7.161434102129020188156211584571189E+6138"}),
    [](const auto& info) { return info.param.name; });

// The nearest decimal where the true power is not within 2^-1000 of halfway between two: the
// fast path of the power must hand over to the accurate one where its error bound leaves the
// nearest undecided. Each of these powers lies within about a millionth of a unit of halfway
// (found with Python's decimal at 90 digits), closer than that bound.
TEST(OtherPowers, NextToHalfwayAreTheNearestDecimal) {
  const struct {
    const char* base;
    const char* exponent;
  } cases[] = {{"0.6", "0.37"}, {"0.82", "-0.01"}, {"710", "0.008"}};
  for (const auto& c : cases) {
    const Decimal x = DecimalOf(c.base);
    const Decimal y = DecimalOf(c.exponent);
    const Decimal got = Power(x, y);
    EXPECT_LE(UnitsFromTruePower(got, x, y), 0.5)
        << c.base << "^" << c.exponent << " gave " << ValueText(got);
  }
}

}  // namespace
}  // namespace numora::test
