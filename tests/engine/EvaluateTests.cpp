#include <gtest/gtest.h>

#include <cmath>

#include "Support.h"
#include "runtime/NumberText.h"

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

const Row kBadBrackets(std::u16string text) {
  return {u"02", std::move(text)};
}

const EvaluateCase kCases[] = {
    {u"2+3*4", 14.0f, {}},
    {u"2*3+4*5", 26.0f, {}},
    {u"(3+2)*5", 25.0f, {}},
    {u"8-3-2", 7.0f, {}},
    {u"1-2-3-4", -2.0f, {}},
    {u"8/4/2", 4.0f, {}},
    {u"2^3^2", 512.0, {}},
    {u"2^3", 8.0, {}},
    {u"2*4", 8.0f, {}},
    {u"7", 7.0, {}},
    {u"((2))", 2.0, {}},
    {u"0.1+0.2", 0.1f + 0.2f, {}},
    {u"2^0.5", 1.4142135623730951, {}},
    {u"10^39", 1e39, {}},
    {u"1,5+1", 2.0f, {}},
    {u"16777217", 16777217.0, {}},
    {u"16777217+0", 16777216.0f, {}},
    {u"()", I{1}, {kBadBrackets(u"()")}},
    {u"(1)+(2)", I{1}, Repeat(5, kBadBrackets(u"1)+(2"))},
    {u"(1+2)*(3+4)", 6.0f, Repeat(2, kBadBrackets(u"2)*(3+4")) + Repeat(5, kBadBrackets(u"2)*(3"))},
    {u"1)+2", I{1}, Repeat(5, kBadBrackets(u"1)+2"))},
    {u")2", I{1}, Repeat(3, kBadBrackets(u")2"))},
    {u"1)-(2", I{1}, Repeat(5, kBadBrackets(u"1)-(2"))},
    {u"1)(-2", -1.0f, Repeat(2, kBadBrackets(u"1)(-2")) + Repeat(3, kBadBrackets(u"1)("))},
    {u"1+2)", 2.0f, {{u"00", u"2)"}}},
    {u"(1+2", I{1}, {{u"00", u"(1+2"}}},
    {u"-5", I{1}, {{u"00", u"-5"}}},
    {u"+5", I{1}, {{u"00", u"+5"}}},
    {u"3+", I{1}, {{u"00", u"3+"}}},
    {u"3++4", 4.0f, {{u"00", u"+4"}}},
    {u"2*-3", -2.0f, {{u"00", u"2*"}}},
    {u"2^-1", 0.0f, {{u"00", u"2^"}}},
    {u"1/0", I{1}, {{u"03", u"1/0"}}},
    {u"1/(2-2)", I{1}, {{u"03", u"1/(2-2)"}}},
    {u"4/2/0", 4.0f, {{u"03", u"2/0"}}},
    {u"x", I{1}, {{u"01", u"x"}}},
    {u"2+x", 3.0f, {{u"01", u"x"}}},
    {u"sin", I{1}, {{u"01", u"sin"}}},
    {u"a(1)", I{1}, {{u"00", u"a(1)"}}},
    {u"1e5", I{1}, {{u"00", u"1e5"}}},
    {u"sin(30)", 0.4999996169872557, {}},
    {u"SIN(30)", 0.4999996169872557, {}},
    {u"sin30", 0.4999996169872557, {}},
    {u"cos(60)", 0.5000007660251953, {}},
    {u"tan(45)", 0.9999986732059836, {}},
    {u"sin(30)+1", 1.4999996423721313f, {}},
    {u"sin(30)*2", 0.9999992251396179f, {}},
    {u"sin-30", -29.0f, {{u"01", u"sin"}}},
    {u"sin(0-30)", -0.4999996169872557, {}},
    {u"sin()", 0.017452391697363293, {kBadBrackets(u"()")}},
    {u"(0-8)^3", -512.0, {}},
    {u"(0-8)^0.5", I{1}, {{u"05", u"(0-8)^0.5"}}},
    {u"0^(0-1)", I{1}, {{u"05", u"0^(0-1)"}}},
    {u"0^0", 1.0, {}},
    {u"10^39+1", 2.0f, {{u"04", u"10^39"}}},
    {u"10^400", I{1}, {{u"04", u"10^400"}}},
    {u"10^20*10^20", I{1}, {{u"04", u"10^20*10^20"}}},
    {u"10^30/(1/10^20)", I{1}, {{u"04", u"10^30/(1/10^20)"}}},
    {u"(10^39)*2", 2.0f, {{u"04", u"(10^39)"}}},
    {u"sin(10^39)", 0.017452391697363293, {{u"04", u"(10^39)"}}},
    {u"\t", I{1}, {{u"01", u"\t"}}},
    {u"1\t+2", 3.0f, {{u"00", u"1\t"}}},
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
                         [](const auto& info) { return RowName(info.param.entry); });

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

TEST(Evaluate, TangentOfNinetyDegreesIsLargeButFinite) {
  const Outcome outcome = Enter(u"tan(90)");
  ASSERT_TRUE(std::holds_alternative<double>(outcome.value));
  EXPECT_NEAR(std::get<double>(outcome.value), 7.537e5, 0.001e5);
  EXPECT_TRUE(outcome.errors.empty());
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
  EXPECT_EQ(Rows(outcome.errors), (std::vector<Row>{{u"00", u"(1"}}));
  const Outcome second = Enter(u"SIN(30)/0");
  EXPECT_EQ(Rows(second.errors), (std::vector<Row>{{u"03", u"sin(30)/0"}}));
}

}  // namespace
}  // namespace numora::testing
