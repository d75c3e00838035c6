#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "runtime/NumberText.h"
#include "tests/support/Support.h"

namespace numora::test {
namespace {

struct FunctionCase {
  std::u16string entry;
  TableValue value;
  std::vector<Row> rows;
};

std::ostream& operator<<(std::ostream& os, const FunctionCase& c) {
  return os << Escape(c.entry);
}

Decimal D(std::string_view text) {
  return DecimalOf(text);
}

class Functions : public ::testing::TestWithParam<FunctionCase> {};

TEST_P(Functions, ValueAndRows) {
  const FunctionCase& c = GetParam();
  SCOPED_TRACE("entry: " + Escape(c.entry));
  const Outcome outcome = Enter(c.entry);
  EXPECT_TRUE(SameValue(outcome.value, c.value))
      << "got " << ValueText(outcome.value) << ", want " << ValueText(c.value);
  EXPECT_EQ(Rows(outcome.errors), c.rows);
}

std::string CaseName(const ::testing::TestParamInfo<FunctionCase>& info) {
  return TestName(info.param.entry);
}

// A function takes the rest of its range, in any letter case, with or without brackets; outside
// its domain the call is an invalid argument and counts as 1.
const FunctionCase kSquareRoots[] = {
    {u"sqrt(16)", 4.0, {}},
    {u"sqrt(0.0001)", 0.01, {}},
    {u"sqrt(0)", 0.0, {}},
    {u"sqrt(1)", 1.0, {}},
    {u"sqrt(1E40)", 1E20, {}},
    {u"sqrt(1E-6176)", D("1E-3088"), {}},
    {u"sqrt(2)", D("1.414213562373095048801688724209698"), {}},
    {u"sqrt16+9", 13.0, {}},
    {u"sqrt(16+9)", 5.0, {}},
    {u"-sqrt4", -2.0, {}},
    {u"SQRT(9)", 3.0, {}},
    {u"Sqrt9*2", 6.0, {}},
    {u"sqrt(-1)", 1.0, {InvalidArgument(u"sqrt(-1)")}},
    {u"sqrt-4", 1.0, {InvalidArgument(u"sqrt-4")}},
    {u"2+sqrt(0-9)", 3.0, {InvalidArgument(u"sqrt(0-9)")}},
    {u"sqrt(-1E-6176)", 1.0, {InvalidArgument(u"sqrt(-1E-6176)")}},
    {u"sqrt", 1.0, {NotDefined(u"sqrt")}},
    {u"sqrt()", 1.0, {BadParentheses(u"()")}},
    // A power of a half keeps its own fault.
    {u"(-1)^0.5", 1.0, {InvalidPower(u"(-1)^0.5")}},
};
INSTANTIATE_TEST_SUITE_P(SquareRoot, Functions, ::testing::ValuesIn(kSquareRoots), CaseName);

const FunctionCase kMagnitudes[] = {
    {u"abs(-2)", 2.0, {}},
    {u"abs(2)", 2.0, {}},
    {u"abs(0)", 0.0, {}},
    {u"abs-3", 3.0, {}},
    {u"ABS(-1.5)", 1.5, {}},
    {u"-abs(-2)", -2.0, {}},
    {u"abs(0-9.999999999999999999999999999999999E6144)",
     D("9.999999999999999999999999999999999E6144"),
     {}},
    {u"abs(1/3-1)", D("0.6666666666666666666666666666666667"), {}},
};
INSTANTIATE_TEST_SUITE_P(Magnitude, Functions, ::testing::ValuesIn(kMagnitudes), CaseName);

const FunctionCase kLogarithms[] = {
    {u"ln(1)", 0.0, {}},
    {u"LN1", 0.0, {}},
    {u"ln0", 1.0, {InvalidArgument(u"ln0")}},
    {u"ln(-1)", 1.0, {InvalidArgument(u"ln(-1)")}},
    {u"log(1000)", 3.0, {}},
    {u"log(0.01)", -2.0, {}},
    {u"log(1)", 0.0, {}},
    {u"log100", 2.0, {}},
    {u"LOG(1000.000)", 3.0, {}},
    {u"log(10^-3)", -3.0, {}},
    {u"log(1E6144)", 6144.0, {}},
    {u"log(1E-6176)", -6176.0, {}},
    {u"log(0)", 1.0, {InvalidArgument(u"log(0)")}},
    {u"1+log(-10)", 2.0, {InvalidArgument(u"log(-10)")}},
    {u"log(0.1+0.2-0.3)", 1.0, {InvalidArgument(u"log(0.1+0.2-0.3)")}},
};
INSTANTIATE_TEST_SUITE_P(Logarithm, Functions, ::testing::ValuesIn(kLogarithms), CaseName);

const FunctionCase kExponentials[] = {
    {u"exp(0)", 1.0, {}},
    {u"EXP0", 1.0, {}},
    // e^14149 is below 10^6145, e^14150 beyond it.
    {u"exp(14150)", 1.0, {Overflow(u"exp(14150)")}},
    {u"exp(1E6000)", 1.0, {Overflow(u"exp(1E6000)")}},
    // Too small for a decimal: 0.
    {u"exp(-15000)", 0.0, {}},
    {u"exp(-1E6000)", 0.0, {}},
};
INSTANTIATE_TEST_SUITE_P(Exponential, Functions, ::testing::ValuesIn(kExponentials), CaseName);

// Angles are in degrees, as sin takes them, exact at the whole degrees.
const FunctionCase kInverseTrigonometry[] = {
    {u"asin(0)", 0.0, {}},
    {u"asin(0.5)", 30.0, {}},
    {u"asin(1)", 90.0, {}},
    {u"asin(-0.5)", -30.0, {}},
    {u"asin(-1)", -90.0, {}},
    {u"ASIN1", 90.0, {}},
    {u"asin(1.000)", 90.0, {}},
    {u"asin(1.0000000001)", 1.0, {InvalidArgument(u"asin(1.0000000001)")}},
    {u"asin(-1.5)", 1.0, {InvalidArgument(u"asin(-1.5)")}},
    {u"acos(1)", 0.0, {}},
    {u"acos(0.5)", 60.0, {}},
    {u"acos(0)", 90.0, {}},
    {u"acos(-0.5)", 120.0, {}},
    {u"acos(-1)", 180.0, {}},
    {u"Acos-1", 180.0, {}},
    {u"acos(2)", 1.0, {InvalidArgument(u"acos(2)")}},
    {u"acos(-1.0001)", 1.0, {InvalidArgument(u"acos(-1.0001)")}},
    {u"atan(0)", 0.0, {}},
    {u"atan(1)", 45.0, {}},
    {u"atan(-1)", -45.0, {}},
    {u"ATAN-1", -45.0, {}},
    // The inverse sine of the sine of 30 degrees is 30 again.
    {u"asin(sin30)", 30.0, {}},
    {u"sin(asin(0.5))", 0.5, {}},
};
INSTANTIATE_TEST_SUITE_P(InverseTrigonometry, Functions, ::testing::ValuesIn(kInverseTrigonometry),
                         CaseName);

// pi and e are constants of 34 digits, in any letter case; ans is 0 to a parser handed nothing.
const FunctionCase kConstants[] = {
    {u"pi", D("3.141592653589793238462643383279503"), {}},
    {u"PI", D("3.141592653589793238462643383279503"), {}},
    {u"e", D("2.718281828459045235360287471352662"), {}},
    {u"E", D("2.718281828459045235360287471352662"), {}},
    {u"2*pi", D("6.283185307179586476925286766559006"), {}},
    {u"-pi", D("-3.141592653589793238462643383279503"), {}},
    {u"e^0", 1.0, {}},
    {u"ans", 0.0, {}},
    {u"pi(2)", 1.0, {BadExpression(u"pi(2)")}},
    {u"pie", 1.0, {NotDefined(u"pie")}},
    {u"2e", 1.0, {BadExpression(u"2e")}},
    {u"ans(2)", 1.0, {BadExpression(u"ans(2)")}},
    {u"answer", 1.0, {NotDefined(u"answer")}},
};
INSTANTIATE_TEST_SUITE_P(Constants, Functions, ::testing::ValuesIn(kConstants), CaseName);

// Away from the landmarks each function is the true function, here to the 18 digits of the
// platform's long double functions; the inverse functions in degrees.
TEST(Functions, AgreeWithTheTrueFunctionsAwayFromTheirLandmarks) {
  const long double degrees = 180 / 3.141592653589793238462643383279502884L;
  const std::pair<std::u16string, long double> cases[] = {
      {u"sqrt(3)", std::sqrt(3.0L)},
      {u"sqrt(0.5)", std::sqrt(0.5L)},
      {u"sqrt(1E-300)", 1E-150L},
      {u"ln(2)", std::log(2.0L)},
      {u"ln(0.001)", std::log(0.001L)},
      {u"ln(1E300)", std::log(1E300L)},
      {u"ln(e)", 1.0L},
      {u"log(2)", std::log10(2.0L)},
      {u"log(999)", std::log10(999.0L)},
      {u"log(0.5)", std::log10(0.5L)},
      {u"exp(1)", std::exp(1.0L)},
      {u"exp(-1)", std::exp(-1.0L)},
      {u"exp(10)", std::exp(10.0L)},
      {u"exp(ln(5))", 5.0L},
      {u"asin(0.3)", std::asin(0.3L) * degrees},
      {u"asin(-0.9)", std::asin(-0.9L) * degrees},
      {u"acos(0.3)", std::acos(0.3L) * degrees},
      {u"acos(-0.99)", std::acos(-0.99L) * degrees},
      {u"atan(2)", std::atan(2.0L) * degrees},
      {u"atan(-0.1)", std::atan(-0.1L) * degrees},
      {u"atan(1E300)", 90.0L},
      {u"abs(pi-4)", 4 - 3.141592653589793238462643383279502884L},
  };
  for (const auto& [entry, expected] : cases) {
    SCOPED_TRACE("entry: " + Escape(entry));
    const Outcome outcome = Enter(entry);
    ASSERT_TRUE(outcome.accepted());
    const auto got = static_cast<long double>(outcome.value->ToDouble());
    EXPECT_LE(std::fabs(got - expected), 1e-15L * std::fabs(expected))
        << "got " << ValueText(outcome.value);
  }
}

// Every function's name and every constant's is written in lower case in the normalised entry and
// in offending texts; the listing shows them as typed.
TEST(Functions, NamesAreWrittenInLowerCase) {
  KeptListing listing;
  MathParser parser(&listing);
  const Outcome outcome =
      Enter(parser, u"SQRT(4)+Ln1+LOG10-EXP0+ABS1+ASIN0+ACOS1+ATAN0+PI*0+E*0+ANS");
  EXPECT_EQ(outcome.text,
            u"sqrt(4) + ln1 + log10 - exp0 + abs1 + asin0 + acos1 + atan0 + pi*0 + e*0 + ans");
  EXPECT_EQ(listing.tokens.front().text, u"SQRT");
  const Outcome faulty = Enter(u"Pi*SQRT(-1)");
  EXPECT_EQ(Rows(faulty.errors), (std::vector<Row>{InvalidArgument(u"sqrt(-1)")}));
}

// ans is whatever the caller hands the entry, in any letter case; the engine keeps nothing of
// it from one entry to the next.
TEST(Functions, AnsIsTheValueHandedToTheEntry) {
  MathParser parser;
  EXPECT_TRUE(SameValue(parser.Parse(u"ans*2", {Decimal(21)}).value, TableValue(42.0)));
  EXPECT_TRUE(SameValue(parser.Parse(u"ANS+1", {D("-0.5")}).value, TableValue(0.5)));
  EXPECT_TRUE(SameValue(parser.Parse(u"ans").value, TableValue(0.0)));
  const Outcome& faulty = parser.Parse(u"sqrt(ans)", {Decimal(-4)});
  EXPECT_EQ(Rows(faulty.errors), (std::vector<Row>{InvalidArgument(u"sqrt(ans)")}));
}

// What ans stands for after an entry: the entry's value when it has one, otherwise what it stood
// for before.
TEST(Functions, AnswerAfterAnEntryIsItsValueUnlessItHasNone) {
  MathParser parser;
  const Answer before{Decimal(7)};
  EXPECT_EQ(parser.Parse(u"6*7", before).AnswerAfter(before).value, Decimal(42));
  EXPECT_EQ(parser.Parse(u"1/0", before).AnswerAfter(before).value, Decimal(7));
  EXPECT_EQ(parser.Parse(u"1,5", before).AnswerAfter(before).value, Decimal(7));
  EXPECT_EQ(parser.Parse(u"", before).AnswerAfter(before).value, Decimal(7));
}

}  // namespace
}  // namespace numora::test
