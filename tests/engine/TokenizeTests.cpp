#include <gtest/gtest.h>

#include "Support.h"
#include "engine/TokenListing.h"

namespace numora::testing {
namespace {

using Token = KeptToken;

struct TokenizeCase {
  std::u16string entry;
  std::vector<Token> tokens;
  bool invalidNumber = false;
};

std::ostream& operator<<(std::ostream& os, const TokenizeCase& c) {
  return os << Escape(c.entry);
}

const TokenizeCase kCases[] = {
    {u"(3+2)*5",
     {{u'S', u"("},
      {u'N', u"3"},
      {u'S', u"+"},
      {u'N', u"2"},
      {u'S', u")"},
      {u'S', u"*"},
      {u'N', u"5"}}},
    {u"12.5.1+1", {{u'N', u"12.5"}}, true},
    {u"1.5.", {{u'N', u"1.5."}}, true},
    {u"1+2.3.", {{u'N', u"1"}, {u'S', u"+"}, {u'N', u"2.3."}}, true},
    {u"ab..", {{u'L', u"ab"}, {u'N', u".."}}, true},
    // A comma belongs to its number, which is then invalid; every token is still listed.
    {u"1,5+2", {{u'N', u"1,5"}, {u'S', u"+"}, {u'N', u"2"}}, true},
    {u"1,5,5", {{u'N', u"1,5,5"}}, true},
    {u"2*,5", {{u'N', u"2"}, {u'S', u"*"}, {u'N', u",5"}}, true},
    {u"1,2.3.4", {{u'N', u"1,2.3"}}, true},
    {u"sin(30)", {{u'L', u"sin"}, {u'S', u"("}, {u'N', u"30"}, {u'S', u")"}}},
    {u"SIN(30)", {{u'L', u"SIN"}, {u'S', u"("}, {u'N', u"30"}, {u'S', u")"}}},
    {u"2x", {{u'N', u"2"}, {u'L', u"x"}}},
    {u"x2y", {{u'L', u"x"}, {u'N', u"2"}, {u'L', u"y"}}},
    {u"a", {{u'L', u"a"}}},
    {u"+", {{u'S', u"+"}}},
    {u"((", {{u'S', u"("}, {u'S', u"("}}},
    {u".5", {{u'N', u".5"}}},
    {u"a.", {{u'L', u"a"}, {u'N', u"."}}},
    {u"1\t2", {{u'N', u"1"}, {u'S', u"\t"}, {u'N', u"2"}}},
    {u"\u00e9\u0416", {{u'S', u"\u00e9"}, {u'S', u"\u0416"}}},
    {u"**", {{u'S', u"*"}, {u'S', u"*"}}},
};

class Tokenize : public ::testing::TestWithParam<TokenizeCase> {};

TEST_P(Tokenize, TokensAndListing) {
  const TokenizeCase& c = GetParam();
  SCOPED_TRACE("entry: " + Escape(c.entry));
  KeptListing listing;
  MathParser parser(&listing);
  const Outcome outcome = Enter(parser, c.entry);
  EXPECT_EQ(listing.shows, 1);
  EXPECT_EQ(listing.tokens, c.tokens);
  const bool invalid =
      outcome.errors.size() == 1 && outcome.errors.kind(0) == ErrorKind::InvalidNumber;
  EXPECT_EQ(invalid, c.invalidNumber);
}

INSTANTIATE_TEST_SUITE_P(Entries, Tokenize, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return RowName(info.param.entry); });

TEST(Tokenize, ListingHasOneLinePerTokenClassFirst) {
  const ListedToken tokens[] = {{u'S', u"("}, {u'N', u"12"}, {u'L', u"SIN"}};
  EXPECT_EQ(FormatListing(tokens), u"S, (\r\nN, 12\r\nL, SIN\r\n");
  EXPECT_EQ(FormatListing({}), u"");
}

TEST(Tokenize, TwentyAndMoreTokensAllTakePart) {
  KeptListing listing;
  MathParser parser(&listing);
  // 1+1+... with 40 ones: 79 tokens, all in the listing and the sum.
  std::u16string entry = u"1";
  for (int i = 1; i < 40; ++i)
    entry += u"+1";
  const Outcome outcome = Enter(parser, entry);
  EXPECT_EQ(listing.tokens.size(), 79u);
  EXPECT_TRUE(SameValue(outcome.value, Value{40.0f}));
}

}  // namespace
}  // namespace numora::testing
