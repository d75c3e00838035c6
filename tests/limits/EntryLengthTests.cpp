// Entries at and past the longest accepted length, 32,766 code units counted before the blanks
// go. A longer entry is refused as a whole: one row "06", the entry back unchanged, no value and
// an empty listing, whatever it holds and however far past the limit it goes.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Support.h"

namespace numora::limits {
namespace {

using I = std::int16_t;

constexpr std::size_t kLimit = MathParser::kMaxEntryLength;

std::u16string Repeated(std::u16string_view piece, std::size_t times) {
  std::u16string out;
  for (std::size_t i = 0; i < times; ++i)
    out += piece;
  return out;
}

Outcome TooLong(const std::u16string& entry) {
  return {entry, Value{}, {{u"06", u"Expression too long", u""}}, {}, 1};
}

struct LengthCase {
  const char* name;
  std::u16string entry;
  Outcome expected;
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
       {u"", Value{}, {{u"00", kBadExpression, u""}}, {}, 1}},
      {"Blanks32767", std::u16string(kLimit + 1, u' '), TooLong(std::u16string(kLimit + 1, u' '))},
      {"Digits32766IsOneNumberBeyondTheDoubleRange",
       ones,
       {ones, I{1}, {{u"04", u"Overflow", ones}}, {{u'N', ones}}, 1}},
      {"Digits32767", ones + u"1", TooLong(ones + u"1")},
      {"Name32766IsOneLoneName",
       names,
       {names, I{1}, {{u"01", kNotDefined, names}}, {{u'L', names}}, 1}},
      {"Name32767", names + u"x", TooLong(names + u"x")},
      {"SumWithoutBlanks32767", sum, TooLong(sum)},
      {"LineBreaksAndBlanks32767ComeBackUnchanged", lineBreaks, TooLong(lineBreaks)},
      {"Blanks65536Then1Plus2", wrapped, TooLong(wrapped)},
      {"Digits70000", Repeated(u"1", 70000), TooLong(Repeated(u"1", 70000))},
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
  EXPECT_EQ(Differences(Enter(parser, listing, c.entry), c.expected), "")
      << c.entry.size() << " code units: " << Escape(c.entry.substr(0, 40)) << "...";
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryLength, ::testing::ValuesIn(LengthCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused entry empties the listing of the entry before it, and the entry after it is
// evaluated as if nothing had come between.
TEST(RefusedEntry, LeavesNothingBehind) {
  KeptListing listing;
  MathParser parser(&listing);
  const Outcome accepted = {u"2 + 3", 5.0f, {}, {{u'N', u"2"}, {u'S', u"+"}, {u'N', u"3"}}, 1};
  EXPECT_EQ(Differences(Enter(parser, listing, u"2+3"), accepted), "");
  const std::u16string tooLong = Repeated(u"(", kLimit + 1);
  EXPECT_EQ(Differences(Enter(parser, listing, tooLong), TooLong(tooLong)), "");
  EXPECT_EQ(Differences(Enter(parser, listing, u"2+3"), accepted), "");
}

}  // namespace
}  // namespace numora::limits
