// The typical entries of the benchmarks: the same for the same seed, of the lengths people type,
// and read alike by the three engines they are timed on.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "bench/Agreement.h"
#include "bench/Entries.h"
#include "tests/support/Support.h"

namespace {

using numora::bench::Mix;
using numora::bench::TypicalEntries;

// One generator draws all the lines in sequence, so line i depends on the i draws before it; a
// fresh generator per line would repeat the first line.
std::vector<std::string> Drawn(Mix mix, std::uint32_t seed, int count) {
  TypicalEntries entries(mix, seed);
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    lines.push_back(entries.Next());
  }
  return lines;
}

TEST(TypicalEntries, SameSeedSameLinesAnotherSeedOthers) {
  const std::vector<std::string> first = numora::bench::TypicalLines(2000);
  EXPECT_EQ(first, numora::bench::TypicalLines(2000));
  EXPECT_EQ(first, Drawn(Mix::AllOperators, TypicalEntries::kSeed, 2000));
  const std::vector<std::string> other = Drawn(Mix::AllOperators, TypicalEntries::kSeed + 1, 2000);
  int same = 0;
  for (std::size_t i = 0; i < first.size(); ++i) {
    // The comparison adds 1 for an equal line at the same position; a few short lines may coincide
    // by chance, so under 1 percent of 2000 is accepted.
    same += first[i] == other[i];
  }
  EXPECT_LT(same, 20);
}

// Every line has 5 to 30 tokens as the calculator's own listing counts them, the count the
// generator keeps is that one, and the median line of all operators has 14.
TEST(TypicalEntries, FiveToThirtyTokensByTheListingMedianFourteen) {
  for (Mix mix : {Mix::AllOperators, Mix::PlusMinusTimes}) {
    // Declared before the parser, which is given its address, so that it is destroyed after it.
    numora::test::KeptListing listing;
    numora::MathParser parser(&listing);
    TypicalEntries entries(mix);
    std::vector<int> counts;
    for (int i = 0; i < 10000; ++i) {
      const std::string line = entries.Next();
      // Widening char by char is a correct conversion only while the generated lines are ASCII.
      parser.Parse(std::u16string(line.begin(), line.end()));
      const int listed = static_cast<int>(listing.tokens.size());
      ASSERT_EQ(listed, entries.tokens()) << line;
      ASSERT_GE(listed, TypicalEntries::kFewestTokens) << line;
      ASSERT_LE(listed, TypicalEntries::kMostTokens) << line;
      if (mix == Mix::PlusMinusTimes) {
        ASSERT_EQ(line.find_first_of("/^abcdefghijklmnopqrstuvwxyz"), std::string::npos) << line;
      }
      counts.push_back(listed);
    }
    // Only index 5000 is in its sorted place afterwards: of 10000 counts that is the upper of the
    // two middle ones.
    std::nth_element(counts.begin(), counts.begin() + 5000, counts.end());
    if (mix == Mix::AllOperators) {
      EXPECT_EQ(counts[5000], 14);
    }
  }
}

TEST(TypicalEntries, EveryEngineTakesTheFirstLinesWithTheSameValue) {
  const numora::bench::Agreement agreement =
      numora::bench::CheckLines(numora::bench::TypicalLines(20000));
  for (const numora::bench::Disagreement& d : agreement.first) {
    // The failure does not end the loop, so each recorded disagreement is printed; d.line counts
    // from 0.
    ADD_FAILURE() << d.engine << " on line " << d.line + 1 << ": " << d.what;
  }
  EXPECT_TRUE(agreement.all());
}

// The check itself: what it counts against each engine (Numora, fparser, muparser).
struct CheckCase {
  const char* name;
  const char* line;
  // Both arrays are indexed in the order of kEngines; a case is one line, so each count is 0 or 1.
  std::size_t rejected[3];
  std::size_t differing[3];
};

// In the last row a double's cos(90) is about 6e-17 instead of 0, and times 1e12 that is 6e-5, too
// large to pass as equal.
const CheckCase kChecks[] = {
    {"SumAsAngleIsBracketedForRadians", "sin(30+60)*2", {0, 0, 0}, {0, 0, 0}},
    {"LandmarksExactInDecimals", "cos(60)+sin(30)-tan(45)", {0, 0, 0}, {0, 0, 0}},
    {"ArgumentWithoutBracketsOnlyNumora", "sin30", {0, 1, 1}, {0, 0, 0}},
    {"DivisionByZeroRejectedByNumora", "1/0", {1, 0, 0}, {0, 0, 0}},
    {"WhatDoublesLoseCountsAsDiffering", "cos(90)*1e12", {0, 0, 0}, {0, 1, 1}},
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.line;
}

class Check : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Check, CountsEachEngine) {
  const CheckCase& c = GetParam();
  const numora::bench::Agreement a = numora::bench::CheckLines(std::vector<std::string>{c.line});
  for (int e = 0; e < 3; ++e) {
    EXPECT_EQ(a.rejected[e], c.rejected[e]) << numora::bench::kEngines[e] << " on " << c.line;
    EXPECT_EQ(a.differing[e], c.differing[e]) << numora::bench::kEngines[e] << " on " << c.line;
  }
  // Numora's own differing count is left out of the sum, being 0 in every row; for "sin30" the sum
  // is 0+1+1+0+0 = 2, so all() must be false.
  EXPECT_EQ(a.all(),
            c.rejected[0] + c.rejected[1] + c.rejected[2] + c.differing[1] + c.differing[2] == 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, Check, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
