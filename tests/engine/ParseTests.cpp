#include <gtest/gtest.h>

#include "Support.h"

namespace numora::testing {
namespace {

struct ParseCase {
  std::u16string entry;
  std::u16string text;  // as Parse hands it back
  std::vector<Row> rows;
};

std::ostream& operator<<(std::ostream& os, const ParseCase& c) {
  return os << Escape(c.entry);
}

const ParseCase kCases[] = {
    {u"(3 + 2)*5", u"(3 + 2)*5", {}},
    {u"3-2", u"3 - 2", {}},
    {u"2^3", u"2^3", {}},
    {u"1 2", u"12", {}},
    {u"1+ 2", u"1 + 2", {}},
    {u"  1  *  2  ", u"1*2", {}},
    {u"SIN(30)", u"sin(30)", {}},
    {u"12.5.1+1", u"12.5.1+1", {{u"02", u""}}},
    {u"1 2.5 .1", u"12.5.1", {{u"02", u""}}},
    {u"4/0", u"0", {{u"03", u"4/0"}}},
    {u"2+X", u"X", {{u"01", u"X"}}},
    {u"(1+2", u"2", {{u"00", u"(1+2"}}},
};

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, TextOnReturnAndRows) {
  const ParseCase& c = GetParam();
  SCOPED_TRACE("entry: " + Escape(c.entry));
  const Outcome outcome = Enter(c.entry);
  EXPECT_EQ(outcome.text, c.text);
  EXPECT_EQ(Rows(outcome.errors), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Entries, Parse, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return RowName(info.param.entry); });

// Entries that are never evaluated leave the caller's result as it was given.
TEST(Parse, UnevaluatedEntriesLeaveTheResultAsGiven) {
  const std::u16string tooLong(MathParser::kMaxEntryLength + 1, u'1');
  for (const std::u16string& entry :
       {std::u16string(u"12.5.1+1"), std::u16string(u"  "), tooLong}) {
    SCOPED_TRACE("entry: " + Escape(entry));
    MathParser parser;
    std::u16string text = entry;
    Value result = 7.0;
    ErrorList errors;
    parser.Parse(text, result, errors);
    EXPECT_TRUE(SameValue(result, Value{7.0}));
    EXPECT_EQ(errors.size(), 1u);
  }
}

TEST(Parse, EachEntryStartsClean) {
  MathParser parser;
  EXPECT_EQ(Enter(parser, u"12.5.1+1").errors.size(), 1u);
  const Outcome next = Enter(parser, u"3-2");
  EXPECT_TRUE(next.errors.empty());
  EXPECT_EQ(next.text, u"3 - 2");
  EXPECT_TRUE(SameValue(next.value, Value{1.0f}));
  // A long entry with faults, then a short one: nothing of the first is left.
  EXPECT_FALSE(
      Enter(parser, u"1)+2+3+4+5+6+7+8+9+1+2+3+4+5+6+7+8+9+1+2+3+4+5+6+7+8+9").errors.empty());
  EXPECT_TRUE(Enter(parser, u"2*4").errors.empty());
}

TEST(Parse, ErrorsAreReplacedWholeOnEveryCall) {
  MathParser parser;
  std::u16string text = u"1/0";
  Value result;
  ErrorList errors;
  parser.Parse(text, result, errors);
  ASSERT_EQ(errors.size(), 1u);
  text = u"1+1";
  result = Value{};
  parser.Parse(text, result, errors);
  EXPECT_TRUE(errors.empty());
}

TEST(Parse, EmptyOrBlankEntryIsABadExpressionAndEmptiesTheListing) {
  for (const std::u16string entry : {u"", u" ", u"     "}) {
    SCOPED_TRACE("entry: \"" + Escape(entry) + "\"");
    KeptListing listing;
    MathParser parser(&listing);
    Enter(parser, u"1+2");
    ASSERT_EQ(listing.tokens.size(), 3u);
    const Outcome outcome = Enter(parser, entry);
    EXPECT_EQ(Rows(outcome.errors), (std::vector<Row>{{u"00", u""}}));
    EXPECT_EQ(ErrorMessage(outcome.errors.kind(0)), u"Bad Expression");
    EXPECT_EQ(outcome.text, u"");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(outcome.value));
    EXPECT_TRUE(listing.tokens.empty());
  }
}

}  // namespace
}  // namespace numora::testing
