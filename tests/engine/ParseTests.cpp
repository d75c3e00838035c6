#include <gtest/gtest.h>

#include "tests/support/Support.h"

namespace numora::test {
namespace {

struct ParseCase {
  std::u16string entry;
  std::u16string text;  // the normalised entry, when accepted
  std::vector<Row> rows;
  bool evaluated = true;  // false: turned away before evaluation, so no value at all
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
    {u"Cos(60)+TAN(45)", u"cos(60) + tan(45)", {}},
    // An invalid number is named with every number character of its run, blanks aside; the first
    // one of the entry is named.
    {u"12.5.1+1", u"", {InvalidNumber(u"12.5.1")}, false},
    {u"1 2.5 .1", u"", {InvalidNumber(u"12.5.1")}, false},
    {u"1,5", u"", {InvalidNumber(u"1,5")}, false},
    {u"1,234.50*2", u"", {InvalidNumber(u"1,234.50")}, false},
    {u"1,000", u"", {InvalidNumber(u"1,000")}, false},
    {u"1 234,50 + 10", u"", {InvalidNumber(u"1234,50")}, false},
    {u"2*1.5.", u"", {InvalidNumber(u"1.5.")}, false},
    {u"3+1.2.3.4*5", u"", {InvalidNumber(u"1.2.3.4")}, false},
    {u"2^1.5E3.2", u"", {InvalidNumber(u"1.5E3.2")}, false},
    {u"x+1,5+2.5.5", u"", {InvalidNumber(u"1,5")}, false},
    {u"1+2.5.5+1,5", u"", {InvalidNumber(u"2.5.5")}, false},
    // One "=" at the end, blanks aside, asks for the value of what stands before it.
    {u"2+2=", u"2 + 2", {}},
    {u" 2 + 2 = ", u"2 + 2", {}},
    {u"(3 + 2)*5\t=", u"(3 + 2)*5", {}},
    {u"1/0=", u"", {DivideByZero(u"1/0")}},
    {u"1,5=", u"", {InvalidNumber(u"1,5")}, false},
    {u"=", u"", {BadExpression(u"")}, false},
    {u"2+2==", u"", {BadExpression(u"2=")}},
    {u"2=2", u"", {BadExpression(u"2=2")}},
    {u"=2+2", u"", {BadExpression(u"=2")}},
    {u"", u"", {BadExpression(u"")}, false},
    {u"     ", u"", {BadExpression(u"")}, false},
    {std::u16string(MathParser::kMaxEntryLength + 1, u'1'), u"", {TooLong()}, false},
    {u"4/0", u"", {DivideByZero(u"4/0")}},
    {u"2+X", u"", {NotDefined(u"X")}},
    {u"(1+2", u"", {BadExpression(u"(1+2")}},
    // Offending texts show the function names that were called in lower case, others as typed.
    {u"SIN(30)+(1", u"", {BadExpression(u"(1")}},
    {u"SIN(30)/0", u"", {DivideByZero(u"sin(30)/0")}},
    {u"SIN*COS(0)/0", u"", {NotDefined(u"SIN"), DivideByZero(u"cos(0)/0")}},
};

class Parse : public ::testing::TestWithParam<ParseCase> {};

// Each entry gets the same outcome from a fresh parser and from one that has just taken an entry
// with a thousand faults: nothing of an earlier entry is left in a later one.
TEST_P(Parse, TextValueAndRows) {
  const ParseCase& c = GetParam();
  MathParser used;
  Enter(used, Repeated(u"1)+", 2000) + u"1");
  for (MathParser* parser : {static_cast<MathParser*>(nullptr), &used}) {
    SCOPED_TRACE(std::string(parser ? "after another entry" : "fresh parser") +
                 ", entry: " + Escape(c.entry.substr(0, 40)));
    MathParser fresh;
    const Outcome outcome = Enter(parser ? *parser : fresh, c.entry);
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(Rows(outcome.errors), c.rows);
    EXPECT_EQ(outcome.accepted(), c.rows.empty());
    EXPECT_EQ(outcome.value.has_value(), c.evaluated) << ValueText(outcome.value);
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, Parse, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return TestName(info.param.entry); });

// The listing shows the tokens of every entry as typed; an entry of blanks empties it.
TEST(Parse, ListingFollowsEveryEntry) {
  KeptListing listing;
  MathParser parser(&listing);
  const std::pair<std::u16string, std::vector<KeptToken>> steps[] = {
      {u"SIN(3)", {{kName, u"SIN"}, {kSymbol, u"("}, {kNumber, u"3"}, {kSymbol, u")"}}},
      {u"  ", {}},
      {u"1/0", {{kNumber, u"1"}, {kSymbol, u"/"}, {kNumber, u"0"}}},
  };
  for (const auto& [entry, tokens] : steps) {
    listing.shows = 0;
    Enter(parser, entry);
    EXPECT_EQ(listing.shows, 1) << Escape(entry);
    EXPECT_EQ(listing.tokens, tokens) << Escape(entry);
  }
}

}  // namespace
}  // namespace numora::test
