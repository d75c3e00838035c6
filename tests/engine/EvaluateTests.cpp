#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "runtime/NumberText.h"
#include "tests/support/Support.h"

namespace numora::test {
namespace {

struct EvaluateCase {
  std::u16string entry;
  Value value;
  std::vector<Row> rows;
};

std::ostream& operator<<(std::ostream& os, const EvaluateCase& c) {
  return os << Escape(c.entry);
}

// The radian angle of a whole number of degrees, as the sine and cosine take it.
double Radians(double degrees) {
  return (degrees * std::numbers::pi) / 180;
}

// Every number is a double, so each value is the double arithmetic of the entry itself; a faulty
// part counts as 1.
const EvaluateCase kCases[] = {
    {u"2+3*4", 14.0, {}},
    {u"2*3+4*5", 26.0, {}},
    {u"(3+2)*5", 25.0, {}},
    // "-" and "/" group to the left, "^" to the right.
    {u"8-3-2", 3.0, {}},
    {u"1-2-3-4", -8.0, {}},
    {u"10-2-3", 5.0, {}},
    {u"1-(2-3)-4", -2.0, {}},
    {u"2-3+4", 3.0, {}},
    {u"8/4/2", 1.0, {}},
    {u"8/4*2", 4.0, {}},
    {u"2*8/4/2", 2.0, {}},
    {u"1/0/2", 0.5, {DivideByZero(u"1/0")}},
    {u"2^3^2", 512.0, {}},
    {u"2^3", 8.0, {}},
    {u"2*4", 8.0, {}},
    {u"7", 7.0, {}},
    {u"((2))", 2.0, {}},
    {u"0.1+0.2", 0.1 + 0.2, {}},
    {u"2^0.5", 1.4142135623730951, {}},
    // A square root is the correctly rounded root, also where the platform's power is one unit
    // off; the root of -0 is 0.
    {u"2921^0.5", 54.04627646748664, {}},
    {u"(0*(0-1))^0.5", 0.0, {}},
    {u"10^39", 1e39, {}},
    // Everyday sums come out as doubles give them.
    {u"100-99.9", 100 - 99.9, {}},
    {u"1234567.89+0.01", 1234567.89 + 0.01, {}},
    {u"12345678+1", 12345679.0, {}},
    {u"19999.99*12", 19999.99 * 12, {}},
    {u"27^(1/3)", std::pow(27.0, 1.0 / 3), {}},
    {u"sin(45)^2", std::sin(Radians(45)) * std::sin(Radians(45)), {}},
    // A square is rounded once, where the platform's power of 2 can be one unit off.
    {u"12.457^2", 12.457 * 12.457, {}},
    {u"2.759^2", 2.759 * 2.759, {}},
    {u"12.457^2-155.176849", 0.0, {}},
    {u"(0-2.5)^2", 6.25, {}},
    {u"1/3", 1.0 / 3, {}},
    {u"2/3", 2.0 / 3, {}},
    {u"16777217", 16777217.0, {}},
    {u"16777217+0", 16777217.0, {}},
    {u"9007199254740993+0", 9007199254740992.0, {}},
    // A number token is the double nearest to its digits, however many.
    {u"1234567890123456", 1234567890123456.0, {}},
    {u"12345678901234567", 12345678901234567.0, {}},
    {u"9007199254740993", 9007199254740993.0, {}},
    {u"0.1234567890123456", 0.1234567890123456, {}},
    {u"0.30000000000000004", 0.30000000000000004, {}},
    {u"0.30000000000000004-0.1-0.2", 0.30000000000000004 - 0.1 - 0.2, {}},
    // Up to 15 digits, leading zeros counted, a number is its digits over a power of ten; each
    // token's digits are its own.
    {u"123456789012345", 123456789012345.0, {}},
    {u"12345678901234.5", 12345678901234.5, {}},
    {u"0.00000000000001", 1e-14, {}},
    {u"0.000000000000001", 1e-15, {}},
    {u"000000000000000000005", 5.0, {}},
    {u"99999999999999999999", 1e20, {}},
    {u".5", 0.5, {}},
    {u"5.", 5.0, {}},
    {u".", 0.0, {}},
    {u"123+4", 127.0, {}},
    {u"1.5*2.25", 3.375, {}},
    {u"0.5+.25-5.", -4.25, {}},
    {u"sin90*0.1", 0.1, {}},
    // Beyond the double range: a number token, a sum, a product, a quotient or a power.
    {u"1" + std::u16string(308, u'0'), 1e308, {}},
    {u"1" + std::u16string(309, u'0'), 1.0, {Overflow(u"1" + std::u16string(309, u'0'))}},
    {u"1" + std::u16string(400, u'0'), 1.0, {Overflow(u"1" + std::u16string(400, u'0'))}},
    {u"1" + std::u16string(400, u'0') + u"+1", 2.0, {Overflow(u"1" + std::u16string(400, u'0'))}},
    {u"10^39+1", 1e39, {}},
    {u"10^308", 1e308, {}},
    {u"10^308*10", 1.0, {Overflow(u"10^308*10")}},
    {u"10^400", 1.0, {Overflow(u"10^400")}},
    {u"10^200*10^200", 1.0, {Overflow(u"10^200*10^200")}},
    {u"10^300/(1/10^20)", 1.0, {Overflow(u"10^300/(1/10^20)")}},
    {u"2^1023", std::ldexp(1.0, 1023), {}},
    {u"2^1024", 1.0, {Overflow(u"2^1024")}},
    {u"2^1023+2^1022", std::ldexp(1.5, 1023), {}},
    {u"2^1023+2^1023", 1.0, {Overflow(u"2^1023+2^1023")}},
    {u"0-2^1023-2^1023", 1.0, {Overflow(u"0-2^1023-2^1023")}},
    {u"(10^400)*2", 2.0, {Overflow(u"10^400")}},
    {u"sin(10^400)", std::sin(Radians(1)), {Overflow(u"10^400")}},
    // A number holding a comma is invalid and nothing is evaluated.
    {u"1,5+1", Value{}, {InvalidNumber()}},
    {u"1,5", Value{}, {InvalidNumber()}},
    {u"1,", Value{}, {InvalidNumber()}},
    {u",5", Value{}, {InvalidNumber()}},
    {u"1/0+1,5", Value{}, {InvalidNumber()}},
    {u"()", 1.0, {BadParentheses(u"()")}},
    // Brackets at both ends are taken off only when they are one pair.
    {u"(1)+(2)", 3.0, {}},
    {u"(1+2)*(3+4)", 21.0, {}},
    {u"(2)^(3)", 8.0, {}},
    {u"((1)+(2))", 3.0, {}},
    {u"(1)*(2)/(4)", 0.5, {}},
    {u"(0-8)^(1/3)", 1.0, {InvalidPower(u"(0-8)^(1/3)")}},
    {u"(1)(2)", 1.0, {BadExpression(u"(1)(2)")}},
    {u"((1)", 1.0, {BadExpression(u"(1")}},
    {u"(1))+((2)", 1.0, Repeated(BadParentheses(u"(1))+((2)"), 5)},
    {u"(1)+(2", 2.0, {BadExpression(u"(2")}},
    {u"1)-2-3", 1.0, Repeated(BadParentheses(u"1)-2-3"), 9)},
    {u"1)+2", 1.0, Repeated(BadParentheses(u"1)+2"), 5)},
    {u")2", 1.0, Repeated(BadParentheses(u")2"), 3)},
    {u"1)-(2", 1.0, Repeated(BadParentheses(u"1)-(2"), 5)},
    {u"1)(-2", 1.0, Repeated(BadParentheses(u"1)(-2"), 3)},
    {u"1+2)", 2.0, {BadExpression(u"2)")}},
    {u"(1+2", 1.0, {BadExpression(u"(1+2")}},
    {u"3+", 1.0, {BadExpression(u"3+")}},
    {u"3++4", 7.0, {}},
    {u"2^-1", 0.5, {}},
    {u"1/0", 1.0, {DivideByZero(u"1/0")}},
    {u"1/(2-2)", 1.0, {DivideByZero(u"1/(2-2)")}},
    {u"4/2/0", 1.0, {DivideByZero(u"4/2/0")}},
    {u"x", 1.0, {NotDefined(u"x")}},
    {u"2+x", 3.0, {NotDefined(u"x")}},
    {u"sin", 1.0, {NotDefined(u"sin")}},
    {u"a(1)", 1.0, {BadExpression(u"a(1)")}},
    {u"1e5", 1.0, {BadExpression(u"1e5")}},
    // Degrees: the angle is folded into the first quadrant and converted with pi; a sine at a
    // folded 30 degrees is 0.5 itself.
    {u"sin(30)", 0.5, {}},
    {u"SIN(30)", 0.5, {}},
    {u"sin30", 0.5, {}},
    {u"cos(60)", 0.5, {}},
    {u"tan(45)", 1.0, {}},
    {u"tan(90)", 1.0, {Overflow(u"tan(90)")}},
    {u"tan(0-90)", 1.0, {Overflow(u"tan(0-90)")}},
    {u"1+tan(270)", 2.0, {Overflow(u"tan(270)")}},
    {u"sin(30)+1", 1.5, {}},
    {u"sin(30)*2", 1.0, {}},
    {u"sin(30)*2-1", 0.0, {}},
    {u"sin(0-30)", -0.5, {}},
    {u"sin()", std::sin(Radians(1)), {BadParentheses(u"()")}},
    {u"sin(0.000001)", std::sin(Radians(0.000001)), {}},
    {u"(0-8)^3", -512.0, {}},
    {u"(0-8)^0.5", 1.0, {InvalidPower(u"(0-8)^0.5")}},
    {u"0^(0-1)", 1.0, {InvalidPower(u"0^(0-1)")}},
    {u"0^0", 1.0, {}},
    {u"\u00B7", 1.0, {NotDefined(u"\u00B7")}},
    {u"1\u00B7+2", 3.0, {BadExpression(u"1\u00B7")}},
};

class Evaluate : public ::testing::TestWithParam<EvaluateCase> {};

TEST_P(Evaluate, ValueAndRows) {
  const EvaluateCase& c = GetParam();
  SCOPED_TRACE("entry: " + Escape(c.entry));
  const Outcome outcome = Enter(c.entry);
  EXPECT_TRUE(SameValue(outcome.value, c.value))
      << "got " << ValueText(outcome.value) << ", want " << ValueText(c.value);
  EXPECT_EQ(Rows(outcome.errors), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Entries, Evaluate, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return TestName(info.param.entry); });

struct ShownCase {
  std::u16string entry;
  std::u16string shown;
};

// What the report shows for the sums people type every day: at most 15 significant digits.
TEST(Evaluate, EverydaySumsShowFifteenDigitsAtMost) {
  const ShownCase cases[] = {
      {u"100-99.9", u" 0.0999999999999943"},
      {u"1234567.89+0.01", u" 1234567.9"},
      {u"12345678+1", u" 12345679"},
      {u"19999.99*12", u" 239999.88"},
      {u"27^(1/3)", u" 3"},
      {u"sin(45)^2", u" 0.5"},
      {u"1/3", u" 0.333333333333333"},
      {u"2/3", u" 0.666666666666667"},
      {u"0.1+0.2", u" 0.3"},
      {u"10^39+1", u" 1E+39"},
      {u"2^1023", u" 8.98846567431158E+307"},
      {u"999999999999999+0", u" 999999999999999"},
      {u"999999999999999+1", u" 1E+15"},
      {u"0-1/3", u"-0.333333333333333"},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE("entry: " + Escape(c.entry));
    const Outcome outcome = Enter(c.entry);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_EQ(DisplayText(outcome.value), c.shown);
  }
}

struct DegreesCase {
  std::u16string entry;
  double value;
};

// The angles people check a calculator with give their exact values, as numbers and not only as
// the display rounds them, on every turn and in every quadrant.
TEST(Evaluate, DegreesGiveExactValuesAtTheirLandmarks) {
  const DegreesCase cases[] = {
      {u"sin(0)", 0},       {u"sin(30)", 0.5},    {u"sin(90)", 1},      {u"sin(150)", 0.5},
      {u"sin(180)", 0},     {u"sin(210)", -0.5},  {u"sin(270)", -1},    {u"sin(330)", -0.5},
      {u"sin(360)", 0},     {u"sin(390)", 0.5},   {u"sin(0-30)", -0.5}, {u"sin(0-180)", 0},
      {u"cos(0)", 1},       {u"cos(60)", 0.5},    {u"cos(90)", 0},      {u"cos(120)", -0.5},
      {u"cos(180)", -1},    {u"cos(240)", -0.5},  {u"cos(270)", 0},     {u"cos(300)", 0.5},
      {u"cos(0-60)", 0.5},  {u"cos(420)", 0.5},   {u"tan(0)", 0},       {u"tan(45)", 1},
      {u"tan(135)", -1},    {u"tan(180)", 0},     {u"tan(225)", 1},     {u"tan(315)", -1},
      {u"tan(0-45)", -1},   {u"tan(405)", 1},     {u"sin(30)*2-1", 0},  {u"sin(150)*2-1", 0},
      {u"sin(210)*2+1", 0}, {u"sin(330)*2+1", 0}, {u"cos(60)*2-1", 0},  {u"cos(120)*2+1", 0},
      {u"cos(240)*2+1", 0}, {u"cos(300)*2-1", 0}, {u"tan(45)-1", 0},    {u"tan(225)-1", 0},
      {u"tan(135)+1", 0},   {u"tan(315)+1", 0},
  };
  for (const DegreesCase& c : cases) {
    SCOPED_TRACE("entry: " + Escape(c.entry));
    const Outcome outcome = Enter(c.entry);
    EXPECT_TRUE(outcome.errors.empty());
    ASSERT_TRUE(outcome.value.has_value());
    EXPECT_EQ(*outcome.value, c.value);
  }
}

// Angles that the symmetries of sine and cosine tie together give the same number exactly.
TEST(Evaluate, DegreesKeepTheSymmetriesOfSineAndCosine) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"cos(45)", u"sin(45)"},     {u"sin(135)", u"sin(45)"},        {u"0-sin(225)", u"sin(45)"},
      {u"0-sin(315)", u"sin(45)"},  {u"cos(315)", u"sin(45)"},        {u"0-cos(135)", u"sin(45)"},
      {u"0-cos(225)", u"sin(45)"},  {u"sin(765)", u"sin(45)"},        {u"sin(60)", u"cos(30)"},
      {u"sin(120)", u"cos(30)"},    {u"0-sin(240)", u"cos(30)"},      {u"cos(330)", u"cos(30)"},
      {u"0-sin(0-60)", u"cos(30)"}, {u"tan(60)", u"sin(60)/cos(60)"},
  };
  for (const auto& [entry, same] : cases) {
    SCOPED_TRACE("entries: " + Escape(entry) + " and " + Escape(same));
    const Outcome a = Enter(entry);
    const Outcome b = Enter(same);
    EXPECT_TRUE(a.errors.empty() && b.errors.empty());
    EXPECT_TRUE(SameValue(a.value, b.value))
        << "got " << ValueText(a.value) << " and " << ValueText(b.value);
  }
}

TEST(Evaluate, FunctionNameIsWrittenBackInLowerCase) {
  KeptListing listing;
  MathParser parser(&listing);
  const Outcome outcome = Enter(parser, u"COS(60)+Tan(45)");
  EXPECT_EQ(outcome.text, u"cos(60) + tan(45)");
  // The listing shows the names as typed.
  EXPECT_EQ(listing.tokens.front().text, u"COS");
}

TEST(Evaluate, OffendingTextShowsLowerCasedFunctionNames) {
  const Outcome outcome = Enter(u"SIN(30)+(1");
  EXPECT_EQ(Rows(outcome.errors), (std::vector<Row>{BadExpression(u"(1")}));
  const Outcome second = Enter(u"SIN(30)/0");
  EXPECT_EQ(Rows(second.errors), (std::vector<Row>{DivideByZero(u"sin(30)/0")}));
}

}  // namespace
}  // namespace numora::test
