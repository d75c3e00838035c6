// Entries at and past the longest accepted length, 32,766 code units counted before the blanks
// go. A longer entry is refused as a whole: one row "06", no text, no value and an empty
// listing, whatever it holds and however far past the limit it goes.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Support.h"

namespace numora::test {
namespace {

constexpr std::size_t kLimit = MathParser::kMaxEntryLength;

// What an entry over the limit leaves: one row, and an emptied listing.
Seen Refused() {
  return {u"", Value{}, {TooLong()}, {}, 1};
}

// The tokens of 1+1+...+1 with `ones` ones.
std::vector<KeptToken> SumTokens(std::size_t ones) {
  std::vector<KeptToken> tokens = {{kNumber, u"1"}};
  for (std::size_t i = 1; i < ones; ++i) {
    tokens.push_back({kSymbol, u"+"});
    tokens.push_back({kNumber, u"1"});
  }
  return tokens;
}

struct LengthCase {
  const char* name;
  std::u16string entry;
  Seen expected;
};

std::vector<LengthCase> LengthCases() {
  const std::u16string ones = Repeated(u"1", kLimit);
  const std::u16string names = Repeated(u"x", kLimit);
  const std::u16string sum = u"1" + Repeated(u"+1", kLimit / 2);          // 32,767 code units
  const std::u16string lineBreaks = Repeated(u"1 \r\n", 8191) + u"1 \r";  // 32,767
  const std::u16string wrapped = std::u16string(65536, u' ') + u"1+2";
  return {
      {"Blanks32766IsTheEmptyEntry",
       std::u16string(kLimit, u' '),
       {u"", Value{}, {BadExpression(u"")}, {}, 1}},
      {"Sum32765ThenABlankIsEvaluated",
       u"1" + Repeated(u"+1", 16382) + u" ",
       {u"1" + Repeated(u" + 1", 16382), 16383.0, {}, SumTokens(16383), 1}},
      {"Blanks32767", std::u16string(kLimit + 1, u' '), Refused()},
      {"Digits32766IsOneNumberBeyondTheRange",
       ones,
       {u"", 1.0, {Overflow(ones)}, {{kNumber, ones}}, 1}},
      {"Digits32767", ones + u"1", Refused()},
      {"Name32766IsOneLoneName", names, {u"", 1.0, {NotDefined(names)}, {{kName, names}}, 1}},
      {"Name32767", names + u"x", Refused()},
      {"SumWithoutBlanks32767", sum, Refused()},
      {"LineBreaksAndBlanks32767", lineBreaks, Refused()},
      {"Blanks65536Then1Plus2", wrapped, Refused()},
      {"Digits70000", Repeated(u"1", 70000), Refused()},
  };
}

void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << c.name;
}

class EntryLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(EntryLength, GetsItsDefinedReport) {
  const LengthCase& c = GetParam();
  KeptListing listing;
  MathParser parser(&listing);
  EXPECT_EQ(Differences(EnterSeen(parser, listing, c.entry), c.expected), "")
      << c.entry.size() << " code units: " << Escape(c.entry.substr(0, 40)) << "...";
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryLength, ::testing::ValuesIn(LengthCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused entry empties the listing of the entry before it, and the entry after it is
// evaluated as if nothing had come between.
TEST(RefusedEntry, LeavesNothingBehind) {
  KeptListing listing;
  MathParser parser(&listing);
  const Seen accepted = {u"2 + 3", 5.0, {}, {{kNumber, u"2"}, {kSymbol, u"+"}, {kNumber, u"3"}}, 1};
  EXPECT_EQ(Differences(EnterSeen(parser, listing, u"2+3"), accepted), "");
  const std::u16string tooLong = Repeated(u"(", kLimit + 1);
  EXPECT_EQ(Differences(EnterSeen(parser, listing, tooLong), Refused()), "");
  EXPECT_EQ(Differences(EnterSeen(parser, listing, u"2+3"), accepted), "");
}

}  // namespace
}  // namespace numora::test
