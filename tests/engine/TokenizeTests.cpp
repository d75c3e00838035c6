#include <gtest/gtest.h>

#include "engine/TokenListing.h"
#include "tests/support/Support.h"

namespace numora::test {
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
     {{kSymbol, u"("},
      {kNumber, u"3"},
      {kSymbol, u"+"},
      {kNumber, u"2"},
      {kSymbol, u")"},
      {kSymbol, u"*"},
      {kNumber, u"5"}}},
    {u"12.5.1+1", {{kNumber, u"12.5"}}, true},
    {u"1.5.", {{kNumber, u"1.5."}}, true},
    {u"1+2.3.", {{kNumber, u"1"}, {kSymbol, u"+"}, {kNumber, u"2.3."}}, true},
    {u"ab..", {{kName, u"ab"}, {kNumber, u".."}}, true},
    // A comma belongs to its number, which is then invalid; every token is still listed.
    {u"1,5+2", {{kNumber, u"1,5"}, {kSymbol, u"+"}, {kNumber, u"2"}}, true},
    {u"1,5,5", {{kNumber, u"1,5,5"}}, true},
    {u"2*,5", {{kNumber, u"2"}, {kSymbol, u"*"}, {kNumber, u",5"}}, true},
    {u"1,2.3.4", {{kNumber, u"1,2.3"}}, true},
    {u"sin(30)", {{kName, u"sin"}, {kSymbol, u"("}, {kNumber, u"30"}, {kSymbol, u")"}}},
    {u"SIN(30)", {{kName, u"SIN"}, {kSymbol, u"("}, {kNumber, u"30"}, {kSymbol, u")"}}},
    {u"2x", {{kNumber, u"2"}, {kName, u"x"}}},
    {u"x2y", {{kName, u"x"}, {kNumber, u"2"}, {kName, u"y"}}},
    {u"a", {{kName, u"a"}}},
    {u"+", {{kSymbol, u"+"}}},
    {u"((", {{kSymbol, u"("}, {kSymbol, u"("}}},
    {u".5", {{kNumber, u".5"}}},
    {u"a.", {{kName, u"a"}, {kNumber, u"."}}},
    {u"1\t2", {{kNumber, u"12"}}},
    {u"\u00e9\u0416", {{kSymbol, u"\u00e9"}, {kSymbol, u"\u0416"}}},
    {u"**", {{kSymbol, u"*"}, {kSymbol, u"*"}}},
    // Well-formed entries are listed as well when blanks stand between or inside their tokens.
    {u" 2 * 3 ", {{kNumber, u"2"}, {kSymbol, u"*"}, {kNumber, u"3"}}},
    {u"1 2+3", {{kNumber, u"12"}, {kSymbol, u"+"}, {kNumber, u"3"}}},
    {u"S in ( 3 0 )^2",
     {{kName, u"Sin"},
      {kSymbol, u"("},
      {kNumber, u"30"},
      {kSymbol, u")"},
      {kSymbol, u"^"},
      {kNumber, u"2"}}},
    {u"cos 1.5 .", {{kName, u"cos"}, {kNumber, u"1.5."}}, true},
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
                         [](const auto& info) { return TestName(info.param.entry); });

// Operators set as in print read as their ASCII characters and the blanks of documents are
// blanks: each entry leaves what its ASCII twin leaves (text, value, rows, listing), so the
// report, the offending texts and the listing show the ASCII forms.
struct PrintedCase {
  std::u16string entry;
  std::u16string ascii;
  std::u16string text;  // the normalised text, empty for a faulty entry
};

std::ostream& operator<<(std::ostream& os, const PrintedCase& c) {
  return os << Escape(c.entry);
}

const PrintedCase kPrinted[] = {
    {u"12 \u00D7 3", u"12*3", u"12*3"},      {u"12\u22C53", u"12*3", u"12*3"},
    {u"10 \u00F7 4", u"10/4", u"10/4"},      {u"10 \u2212 4", u"10-4", u"10 - 4"},
    {u"1\t+\t2", u"1+2", u"1 + 2"},          {u"\t\t", u"", u""},
    {u"1\u00A0000", u"1000", u"1000"},       {u"2\u2009\u00F7\u20098", u"2/8", u"2/8"},
    {u"(2\u22C5x)\u00F70", u"(2*x)/0", u""}, {u"3\u2212\u00D7", u"3-*", u""},
};

class Printed : public ::testing::TestWithParam<PrintedCase> {};

TEST_P(Printed, ReadsAsItsAsciiTwin) {
  const PrintedCase& c = GetParam();
  KeptListing listing;
  MathParser parser(&listing);
  const Seen got = EnterSeen(parser, listing, c.entry);
  EXPECT_EQ(got.text, c.text) << "entry: " << Escape(c.entry);
  EXPECT_EQ(Differences(got, EnterSeen(parser, listing, c.ascii)), "")
      << "entry: " << Escape(c.entry);
}

INSTANTIATE_TEST_SUITE_P(Entries, Printed, ::testing::ValuesIn(kPrinted),
                         [](const auto& info) { return TestName(info.param.entry); });

TEST(Tokenize, ListingHasOneLinePerTokenClassFirst) {
  const ListedToken tokens[] = {{kSymbol, u"("}, {kNumber, u"12"}, {kName, u"SIN"}};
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
  EXPECT_TRUE(SameValue(outcome.value, Value{Decimal(40)}));
}

}  // namespace
}  // namespace numora::test
