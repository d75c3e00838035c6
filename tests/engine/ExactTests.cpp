#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Support.h"

namespace numora::test {
namespace {

// An entry, whether its value is exact, and how the report shows it.
struct ExactCase {
  std::u16string entry;
  bool exact;
  std::u16string shown;
};

std::ostream& operator<<(std::ostream& os, const ExactCase& c) {
  return os << Escape(c.entry);
}

class Exactness : public ::testing::TestWithParam<ExactCase> {};

TEST_P(Exactness, IsCarriedThroughEveryStep) {
  const ExactCase& c = GetParam();
  const Outcome outcome = Enter(c.entry);
  ASSERT_TRUE(outcome.accepted()) << Escape(c.entry) << ": " << Escape(Report(outcome));
  EXPECT_EQ(outcome.exact, c.exact) << Escape(c.entry);
  EXPECT_EQ(DisplayText(outcome.value, outcome.exact), c.shown) << Escape(c.entry);
}

// A value is exact when every number in it was read without rounding and every step gave its true
// value; a row for each way it stops being so, beside one that stays exact.
const ExactCase kCases[] = {
    // Numbers: held whole in 34 digits, or rounded.
    {u"1E40", true, u" 1E+40"},
    {u"1" + std::u16string(40, u'0'), true, u" 1E+40"},
    {u"1234567890123456789012345678901234", true, u" 1234567890123456789012345678901234"},
    {u"12345678901234567890123456789012345", false, u" 1.23456789012346E+34"},
    {u"1234567890123456789012345678901234.0000", true, u" 1234567890123456789012345678901234"},
    {u"1E-6177", false, u" 0"},
    // The four operations: exact when the result fits 34 digits.
    {u"0.1+0.2", true, u" 0.3"},
    {u"9999999999999999999999999999999999+1", true, u" 1E+34"},
    {u"9999999999999999999999999999999999+0.1", false, u" 1E+34"},
    {u"10^40-1", false, u" 1E+40"},
    {u"99999999999*99999999999", true, u" 9999999999800000000001"},
    {u"1234567890123456789*1234567890123456789", false, u" 1.52415787532388E+36"},
    {u"1/4", true, u" 0.25"},
    {u"1/3", false, u" 0.333333333333333"},
    {u"1/3*3", false, u" 1"},
    {u"1E-6176/2", false, u" 0"},
    // Powers and roots: exact when the exact power fits.
    {u"2^100", true, u" 1267650600228229401496703205376"},
    {u"2^-20", true, u" 9.5367431640625E-07"},
    {u"3^-1", false, u" 0.333333333333333"},
    {u"1.1^2", true, u" 1.21"},
    {u"2^200", false, u" 1.60693804425899E+60"},
    {u"4^0.5", true, u" 2"},
    {u"2^0.5", false, u" 1.4142135623731"},
    {u"16^0.25", true, u" 2"},
    {u"8^(1/3)", false, u" 2"},
    {u"2^(1/3)", false, u" 1.25992104989487"},
    {u"2^0.5*2^0.5", false, u" 2"},
    // Functions: exact at their landmarks, of an exact argument.
    {u"sqrt(16)", true, u" 4"},
    {u"sqrt(1E40)", true, u" 100000000000000000000"},
    {u"sqrt(2)", false, u" 1.4142135623731"},
    {u"abs(-2^100)", true, u" 1267650600228229401496703205376"},
    {u"abs(0-1/3)", false, u" 0.333333333333333"},
    {u"ln(1)", true, u" 0"},
    {u"ln(2)", false, u" 0.693147180559945"},
    {u"log(10^30)", true, u" 30"},
    {u"log(2)", false, u" 0.301029995663981"},
    {u"exp(0)", true, u" 1"},
    {u"exp(1)", false, u" 2.71828182845905"},
    {u"asin(-0.5)", true, u"-30"},
    {u"asin(0.3)", false, u" 17.4576031237221"},
    {u"acos(-1)", true, u" 180"},
    {u"atan(1)", true, u" 45"},
    {u"atan(2)", false, u" 63.434948822922"},
    {u"sin(30)", true, u" 0.5"},
    {u"sin(31)", false, u" 0.515038074910054"},
    {u"cos(90)", true, u" 0"},
    {u"tan(-45)", true, u"-1"},
    {u"sin(30.5)", false, u" 0.507538362960704"},
    // A landmark is told by its value, whatever zeros its digits end in; a value next to one is
    // no landmark.
    {u"asin(0.50)", true, u" 30"},
    {u"asin(-1.000)", true, u"-90"},
    {u"acos(5000000000000000000000000000000000E-34)", true, u" 60"},
    {u"atan(-1.0)", true, u"-45"},
    {u"atan(0.5)", false, u" 26.565051177078"},
    {u"asin(0.5000000000000000000000000000000001)", false, u" 30"},
    {u"asin(0.05)", false, u" 2.86598398259886"},
    {u"acos(0.1)", false, u" 84.2608295227332"},
    {u"sin(150)", true, u" 0.5"},
    {u"cos(-180)", true, u"-1"},
    // A landmark of an argument that is not exact is not exact either.
    {u"sin(pi*0)", false, u" 0"},
    {u"sqrt(1/3*3)", false, u" 1"},
    // Constants are rounded, whatever is done with them.
    {u"pi", false, u" 3.14159265358979"},
    {u"e", false, u" 2.71828182845905"},
    {u"pi*0", false, u" 0"},
    // A sign keeps what its operand is.
    {u"-2^100", true, u"-1267650600228229401496703205376"},
    {u"-(1/3)", false, u"-0.333333333333333"},
};
INSTANTIATE_TEST_SUITE_P(Values, Exactness, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return TestName(info.param.entry); });

// ans is as exact as the answer it stands for.
TEST(Exactness, OfAnsIsThatOfTheAnswer) {
  MathParser parser;
  const Outcome& exact = parser.Parse(u"ans*2", {Decimal(21), true});
  EXPECT_TRUE(exact.exact);
  const Outcome& inexact = parser.Parse(u"ans*2", {Decimal(21), false});
  EXPECT_FALSE(inexact.exact);
  const Outcome& power = parser.Parse(u"2^100");
  const Answer after = power.AnswerAfter({});
  EXPECT_TRUE(after.exact);
  EXPECT_EQ(DisplayText(parser.Parse(u"ans", after).value, parser.last().exact),
            u" 1267650600228229401496703205376");
  EXPECT_FALSE(parser.Parse(u"1/3").AnswerAfter({}).exact);
}

}  // namespace
}  // namespace numora::test
