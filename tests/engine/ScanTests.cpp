#include <gtest/gtest.h>

#include <random>

#include "Support.h"

namespace numora::testing {
namespace {

// Random entries built from the pieces users type, brackets weighted so that ranges often close
// or open too early.
std::u16string RandomEntry(std::mt19937& random, int pieces) {
  static const std::u16string_view kPieces[] = {
      u"1", u"2", u"0", u"10",  u"0.5", u"39", u"(",   u"(", u")", u")", u"+", u"-",
      u"*", u"/", u"^", u"sin", u"COS", u"x",  u"1,5", u"(", u")", u"+", u"-", u"3"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::u16string entry;
  for (int i = 0; i < pieces; ++i)
    entry += kPieces[pick(random)];
  return entry;
}

void ExpectSameOutcome(const std::u16string& entry, MathParser& linear, MathParser& indexed) {
  const Outcome a = Enter(linear, entry);
  const Outcome b = Enter(indexed, entry);
  ASSERT_EQ(a.text, b.text) << "entry: " << Narrow(entry);
  ASSERT_TRUE(SameValue(a.value, b.value)) << "entry: " << Narrow(entry) << " walk "
                                           << AsDouble(a.value) << " index " << AsDouble(b.value);
  ASSERT_EQ(Rows(a.errors), Rows(b.errors)) << "entry: " << Narrow(entry);
}

// The index answers every scan exactly as walking the range does: same rows, values and order.
TEST(Scans, IndexAgreesWithWalkingOnGeneratedEntries) {
  MathParser linear;
  linear.SetScanMode(MathParser::ScanMode::Linear);
  MathParser indexed;
  indexed.SetScanMode(MathParser::ScanMode::Indexed);
  std::mt19937 random(20261222);
  for (int i = 0; i < 20000; ++i) {
    const int pieces = 1 + static_cast<int>(random() % (i < 18000 ? 30 : 400));
    ExpectSameOutcome(RandomEntry(random, pieces), linear, indexed);
    if (HasFatalFailure())
      return;
  }
}

TEST(Scans, IndexAgreesWithWalkingOnEntriesThatReachTheRowCap) {
  MathParser linear;
  linear.SetScanMode(MathParser::ScanMode::Linear);
  MathParser indexed;
  indexed.SetScanMode(MathParser::ScanMode::Indexed);
  std::u16string errorHeavy;
  for (int i = 0; i < 400; ++i)
    errorHeavy += u"1)*1)+";
  for (const std::u16string& entry :
       {errorHeavy, u")" + errorHeavy, errorHeavy + u"(((1", u"(" + errorHeavy + u")"}) {
    ExpectSameOutcome(entry, linear, indexed);
  }
}

}  // namespace
}  // namespace numora::testing
