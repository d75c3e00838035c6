#include <gtest/gtest.h>

#include <cmath>

#include "runtime/NumberText.h"
#include "tests/support/Support.h"

namespace numora::testing {
namespace {

using I = std::int16_t;

struct EvaluateCase {
  std::u16string entry;
  Value value;
  std::vector<Row> rows;
};

std::ostream& operator<<(std::ostream& os, const EvaluateCase& c) {
  return os << Escape(c.entry);
}

const EvaluateCase kCases[] = {
    {u"2+3*4", 14.0f, {}},
    {u"2*3+4*5", 26.0f, {}},
    {u"(3+2)*5", 25.0f, {}},
    // "-" and "/" group to the left, "^" to the right.
    {u"8-3-2", 3.0f, {}},
    {u"1-2-3-4", -8.0f, {}},
    {u"10-2-3", 5.0f, {}},
    {u"1-(2-3)-4", -2.0f, {}},
    {u"2-3+4", 3.0f, {}},
    {u"8/4/2", 1.0f, {}},
    {u"8/4*2", 4.0f, {}},
    {u"2*8/4/2", 2.0f, {}},
    {u"1/0/2", 0.5f, {DivideByZero(u"1/0")}},
    {u"2^3^2", 512.0, {}},
    {u"2^3", 8.0, {}},
    {u"2*4", 8.0f, {}},
    {u"7", 7.0, {}},
    {u"((2))", 2.0, {}},
    {u"0.1+0.2", 0.1f + 0.2f, {}},
    {u"2^0.5", 1.4142135623730951, {}},
    {u"10^39", 1e39, {}},
    // A number holding a comma is invalid and nothing is evaluated.
    {u"1,5+1", Value{}, {InvalidNumber()}},
    {u"1,5", Value{}, {InvalidNumber()}},
    {u"1,", Value{}, {InvalidNumber()}},
    {u",5", Value{}, {InvalidNumber()}},
    {u"1/0+1,5", Value{}, {InvalidNumber()}},
    {u"16777217", 16777217.0, {}},
    {u"16777217+0", 16777216.0f, {}},
    {u"()", I{1}, {BadParentheses(u"()")}},
    // Brackets at both ends are taken off only when they are one pair.
    {u"(1)+(2)", 3.0f, {}},
    {u"(1+2)*(3+4)", 21.0f, {}},
    {u"(2)^(3)", 8.0, {}},
    {u"((1)+(2))", 3.0f, {}},
    {u"(1)*(2)/(4)", 0.5f, {}},
    {u"(0-8)^(1/3)", I{1}, {InvalidPower(u"(0-8)^(1/3)")}},
    {u"(1)(2)", I{1}, {BadExpression(u"(1)(2)")}},
    {u"((1)", I{1}, {BadExpression(u"(1")}},
    {u"(1))+((2)", I{1}, Repeated(BadParentheses(u"(1))+((2)"), 5)},
    {u"(1)+(2", 2.0f, {BadExpression(u"(2")}},
    {u"1)-2-3", I{1}, Repeated(BadParentheses(u"1)-2-3"), 9)},
    {u"1)+2", I{1}, Repeated(BadParentheses(u"1)+2"), 5)},
    {u")2", I{1}, Repeated(BadParentheses(u")2"), 3)},
    {u"1)-(2", I{1}, Repeated(BadParentheses(u"1)-(2"), 5)},
    {u"1)(-2", -1.0f, Repeated(BadParentheses(u"1)(-2"), 2) + Repeated(BadParentheses(u"1)("), 3)},
    {u"1+2)", 2.0f, {BadExpression(u"2)")}},
    {u"(1+2", I{1}, {BadExpression(u"(1+2")}},
    {u"-5", I{1}, {BadExpression(u"-5")}},
    {u"+5", I{1}, {BadExpression(u"+5")}},
    {u"3+", I{1}, {BadExpression(u"3+")}},
    {u"3++4", 4.0f, {BadExpression(u"+4")}},
    {u"2*-3", -2.0f, {BadExpression(u"2*")}},
    {u"2^-1", 0.0f, {BadExpression(u"2^")}},
    {u"1/0", I{1}, {DivideByZero(u"1/0")}},
    {u"1/(2-2)", I{1}, {DivideByZero(u"1/(2-2)")}},
    {u"4/2/0", I{1}, {DivideByZero(u"4/2/0")}},
    {u"x", I{1}, {NotDefined(u"x")}},
    {u"2+x", 3.0f, {NotDefined(u"x")}},
    {u"sin", I{1}, {NotDefined(u"sin")}},
    {u"a(1)", I{1}, {BadExpression(u"a(1)")}},
    {u"1e5", I{1}, {BadExpression(u"1e5")}},
    // Degrees: the angle is folded into the first quadrant and converted with pi.
    {u"sin(30)", 0.49999999999999994, {}},
    {u"SIN(30)", 0.49999999999999994, {}},
    {u"sin30", 0.49999999999999994, {}},
    {u"cos(60)", 0.49999999999999994, {}},
    {u"tan(45)", 1.0, {}},
    {u"tan(90)", I{1}, {Overflow(u"tan(90)")}},
    {u"tan(0-90)", I{1}, {Overflow(u"tan(0-90)")}},
    {u"1+tan(270)", 2.0f, {Overflow(u"tan(270)")}},
    {u"sin(30)+1", 1.5f, {}},
    {u"sin(30)*2", 1.0f, {}},
    {u"sin-30", -29.0f, {NotDefined(u"sin")}},
    {u"sin(0-30)", -0.49999999999999994, {}},
    {u"sin()", 0.01745240643728351, {BadParentheses(u"()")}},
    {u"(0-8)^3", -512.0, {}},
    {u"(0-8)^0.5", I{1}, {InvalidPower(u"(0-8)^0.5")}},
    {u"0^(0-1)", I{1}, {InvalidPower(u"0^(0-1)")}},
    {u"0^0", 1.0, {}},
    {u"10^39+1", 2.0f, {Overflow(u"10^39")}},
    {u"10^400", I{1}, {Overflow(u"10^400")}},
    {u"10^20*10^20", I{1}, {Overflow(u"10^20*10^20")}},
    {u"10^30/(1/10^20)", I{1}, {Overflow(u"10^30/(1/10^20)")}},
    {u"(10^39)*2", 2.0f, {Overflow(u"(10^39)")}},
    {u"sin(10^39)", 0.01745240643728351, {Overflow(u"(10^39)")}},
    {u"\t", I{1}, {NotDefined(u"\t")}},
    {u"1\t+2", 3.0f, {BadExpression(u"1\t")}},
};

class Evaluate : public ::testing::TestWithParam<EvaluateCase> {};

TEST_P(Evaluate, ValueRepresentationAndRows) {
  const EvaluateCase& c = GetParam();
  SCOPED_TRACE("entry: " + Escape(c.entry));
  const Outcome outcome = Enter(c.entry);
  EXPECT_EQ(outcome.value.index(), c.value.index())
      << "got " << KindName(outcome.value) << ", want " << KindName(c.value);
  if (std::holds_alternative<double>(c.value) && std::holds_alternative<double>(outcome.value)) {
    EXPECT_DOUBLE_EQ(std::get<double>(outcome.value), std::get<double>(c.value));
  } else {
    EXPECT_TRUE(SameValue(outcome.value, c.value))
        << "got " << AsDouble(outcome.value) << ", want " << AsDouble(c.value);
  }
  EXPECT_EQ(Rows(outcome.errors), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Entries, Evaluate, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return TestName(info.param.entry); });

// Squares are computed without the platform's power, and must be exactly what it gives.
TEST(Evaluate, SquaresAreThePlatformsPowerExactly) {
  for (const std::u16string base :
       {u"1.1", u"0.1", u"3", u"123456.7", u"0.000001", u"18446744073709551616", u"(0-2.5)"}) {
    const std::u16string entry = base + u"^2";
    SCOPED_TRACE("entry: " + Escape(entry));
    const Outcome outcome = Enter(entry);
    const float single = ToSingle(base == u"(0-2.5)" ? -2.5 : TextToNumber(base).value).value();
    const double expected = std::pow(static_cast<double>(single), 2.0);
    EXPECT_TRUE(SameValue(outcome.value, Value{expected}))
        << "got " << AsDouble(outcome.value) << ", want " << expected;
  }
}

struct DegreesCase {
  std::u16string entry;
  std::u16string shown;
};

// What the report shows for the angles people check a calculator with: whole results exactly,
// on every turn and in every quadrant.
TEST(Evaluate, DegreesGiveExactValuesAtTheirLandmarks) {
  const DegreesCase cases[] = {
      {u"sin(30)", u" 0.5"},
      {u"sin(90)", u" 1"},
      {u"sin(150)", u" 0.5"},
      {u"sin(180)", u" 0"},
      {u"sin(210)", u"-0.5"},
      {u"sin(270)", u"-1"},
      {u"sin(360)", u" 0"},
      {u"sin(390)", u" 0.5"},
      {u"sin(0-30)", u"-0.5"},
      {u"sin(0-180)", u" 0"},
      {u"sin(720+45)", u" 0.707106781186547"},
      {u"cos(0)", u" 1"},
      {u"cos(60)", u" 0.5"},
      {u"cos(90)", u" 0"},
      {u"cos(120)", u"-0.5"},
      {u"cos(180)", u"-1"},
      {u"cos(270)", u" 0"},
      {u"cos(300)", u" 0.5"},
      {u"cos(0-60)", u" 0.5"},
      {u"tan(0)", u" 0"},
      {u"tan(45)", u" 1"},
      {u"tan(135)", u"-1"},
      {u"tan(225)", u" 1"},
      {u"tan(315)", u"-1"},
      {u"tan(0-45)", u"-1"},
      {u"tan(180)", u" 0"},
      // The argument is a single: 0.000001 enters as 9.99999997E-07.
      {u"sin(0.000001)", u" 1.7453292475878E-08"},
  };
  for (const DegreesCase& c : cases) {
    SCOPED_TRACE("entry: " + Escape(c.entry));
    const Outcome outcome = Enter(c.entry);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_EQ(DisplayText(outcome.value), c.shown);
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
}  // namespace numora::testing
