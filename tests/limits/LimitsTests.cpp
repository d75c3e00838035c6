#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Degrees.h"
#include "tests/support/Support.h"

namespace numora::test {
namespace {

struct DeepCase {
  std::string name;
  std::u16string entry;
  TableValue value;
};

std::ostream& operator<<(std::ostream& os, const DeepCase& c) {
  return os << c.name;
}

// The value of sin(sin(...sin(1)...)) nested `depth` times, computed the calculator's way.
Decimal NestedSine(int depth) {
  Decimal value(1);
  for (int i = 0; i < depth; ++i) {
    value = SineOfDegrees(value);
  }
  return value;
}

std::vector<DeepCase> DeepCases() {
  return {
      {"SixteenThousandBrackets", Repeated(u"(", 16000) + u"1" + Repeated(u")", 16000), 1.0},
      {"PowerChain", u"1" + Repeated(u"^1", 16382), 1.0},
      {"DifferenceChainOdd", u"1" + Repeated(u"-1", 16382), -16381.0},
      {"DifferenceChainEven", u"1" + Repeated(u"-1", 16381), -16380.0},
      {"QuotientChain", u"1" + Repeated(u"/1", 16382), 1.0},
      {"ProductChain", u"2" + Repeated(u"*1", 16382), 2.0},
      {"SumOfBracketedOnes", Repeated(u"(1)+", 8000) + u"1", 8001.0},
      {"NestedSines", Repeated(u"sin(", 6500) + u"1" + Repeated(u")", 6500), NestedSine(6500)},
      {"BracketedPowerTower", Repeated(u"(1^", 8000) + u"1" + Repeated(u")", 8000), 1.0},
  };
}

class Deep : public ::testing::TestWithParam<DeepCase> {};

TEST_P(Deep, EvaluatesWithoutExhaustingTheStack) {
  const DeepCase& c = GetParam();
  ASSERT_LE(c.entry.size(), MathParser::kMaxEntryLength);
  const Outcome outcome = Enter(c.entry);
  EXPECT_TRUE(outcome.errors.empty()) << outcome.errors.size() << " rows";
  EXPECT_TRUE(SameValue(outcome.value, c.value))
      << "got " << ValueText(outcome.value) << ", want " << ValueText(c.value);
}

INSTANTIATE_TEST_SUITE_P(Entries, Deep, ::testing::ValuesIn(DeepCases()),
                         [](const auto& info) { return info.param.name; });

TEST(Limits, RowCapRecordsTooManyErrorsOnceAndKeepsCounting) {
  // A closing bracket first puts every later position below depth 0: each one is a fault. The
  // thousand repeats of one row count towards the cap, though the report shows the row once.
  const std::u16string entry = u")" + Repeated(u"+1", 1200);
  const Outcome outcome = Enter(entry);
  EXPECT_EQ(Rows(outcome.errors), Met(BadParentheses(entry), 1000) + std::vector{TooManyErrors()});
  EXPECT_EQ(outcome.errors.met(), MathParser::kMaxRecordedRows + 1);
  EXPECT_TRUE(SameValue(outcome.value, TableValue(1.0)));
}

TEST(Limits, FaultsPastTheCapStillCountAsOne) {
  // The scan for "+" fills the table before it splits; the division by zero on the right is not
  // recorded, but the sum still uses 1 for it.
  const std::u16string entry = u")" + Repeated(u"*1", 600) + u"(1+4/0";
  const Outcome outcome = Enter(entry);
  EXPECT_EQ(outcome.errors.met(), MathParser::kMaxRecordedRows + 1);
  ASSERT_FALSE(outcome.errors.empty());
  EXPECT_EQ(Rows(outcome.errors).back(), TooManyErrors());
  for (const Row& row : Rows(outcome.errors))
    EXPECT_NE(row.code, u"03") << row;
  EXPECT_TRUE(SameValue(outcome.value, TableValue(2.0)));
}

TEST(Limits, FewRowsStayFarBelowTheCap) {
  const Outcome outcome = Enter(u"(1))+(2)+(3)+(4)+(5)+(6)+(7)");
  EXPECT_LT(outcome.errors.size(), 100u);
  EXPECT_NE(outcome.errors.code(outcome.errors.size() - 1), u"07");
}

TEST(Limits, NumberBeyondTheRangeIsAnOverflow) {
  // 6,145 digits reach 10^6145, beyond the largest decimal.
  const std::u16string huge(6145, u'9');
  const Outcome alone = Enter(huge);
  EXPECT_EQ(Rows(alone.errors), (std::vector<Row>{Overflow(huge)}));
  const Outcome sum = Enter(u"1+" + huge);
  EXPECT_EQ(Rows(sum.errors), (std::vector<Row>{Overflow(huge)}));
  EXPECT_TRUE(SameValue(sum.value, TableValue(2.0)));
  // 6,200 zeros after the point are too small for a decimal: 0.
  const Outcome tiny = Enter(u"0." + std::u16string(6200, u'0') + u"1");
  EXPECT_TRUE(tiny.errors.empty());
  EXPECT_TRUE(SameValue(tiny.value, TableValue(0.0)));
}

}  // namespace
}  // namespace numora::test
