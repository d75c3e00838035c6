#include <gtest/gtest.h>

#include <random>

#include "engine/ScanMode.h"
#include "tests/support/ReferenceEvaluator.h"
#include "tests/support/Support.h"

namespace numora::testing {
namespace {

// Random entries built from the pieces users type, brackets weighted so that ranges often close
// or open too early.
std::u16string RandomEntry(std::mt19937& random, int pieces) {
  static const std::u16string_view kPieces[] = {
      u"1", u"2", u"0", u"10",  u"0.5", u"39", u"(",   u"(", u")", u")", u"+", u"-",
      u"*", u"/", u"^", u"sin", u"COS", u"x",  u"tan", u"(", u")", u"+", u"-", u"3"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::u16string entry;
  for (int i = 0; i < pieces; ++i)
    entry += kPieces[pick(random)];
  return entry;
}

// One parser per way of scanning; the first walks every scan as described and is the reference.
struct Parsers {
  Parsers() {
    SetScanMode(walk, ScanMode::Walk);
    SetScanMode(onePass, ScanMode::OnePass);
    SetScanMode(indexed, ScanMode::Indexed);
  }
  KeptListing listing;
  MathParser walk;
  MathParser onePass;
  MathParser indexed;
};

// The literal recursive evaluation of the listed tokens, for an entry whose tokens are all read.
void ExpectLiteralOutcome(const std::u16string& entry, const Outcome& outcome,
                          const KeptListing& listing) {
  if (listing.tokens.empty() ||
      (outcome.errors.size() == 1 && outcome.errors.kind(0) == ErrorKind::InvalidNumber))
    return;
  ReferenceEvaluator literal(listing.tokens);
  const Value value = literal.Run();
  ASSERT_TRUE(SameValue(value, outcome.value))
      << "entry: " << Escape(entry) << " literal " << KindName(value) << " " << AsDouble(value)
      << ", engine " << KindName(outcome.value) << " " << AsDouble(outcome.value);
  std::vector<Row> rows;
  for (const ReferenceEvaluator::Fault& fault : literal.faults())
    rows.push_back({std::u16string(ErrorCode(fault.kind)), std::u16string(ErrorMessage(fault.kind)),
                    literal.TextOf(fault)});
  ASSERT_EQ(rows, Rows(outcome.errors)) << "entry: " << Escape(entry);
}

void ExpectSameOutcome(const std::u16string& entry, Parsers& parsers) {
  parsers.walk.SetListing(&parsers.listing);
  const Outcome reference = Enter(parsers.walk, entry);
  ExpectLiteralOutcome(entry, reference, parsers.listing);
  for (MathParser* parser : {&parsers.onePass, &parsers.indexed}) {
    const Outcome other = Enter(*parser, entry);
    const char* name = parser == &parsers.onePass ? "one pass" : "index";
    ASSERT_EQ(reference.text, other.text) << name << ", entry: " << Escape(entry);
    ASSERT_TRUE(SameValue(reference.value, other.value))
        << name << ", entry: " << Escape(entry) << " walk " << AsDouble(reference.value) << " "
        << name << " " << AsDouble(other.value);
    ASSERT_EQ(Rows(reference.errors), Rows(other.errors)) << name << ", entry: " << Escape(entry);
  }
}

// The literal recursive rules, the walk, the one-pass walk and the index give the same rows,
// values and order.
TEST(Scans, IndexAgreesWithWalkingOnGeneratedEntries) {
  Parsers parsers;
  std::mt19937 random(20261222);
  for (int i = 0; i < 20000; ++i) {
    const int pieces = 1 + static_cast<int>(random() % (i < 15000 ? 30 : 400));
    ExpectSameOutcome(RandomEntry(random, pieces), parsers);
    if (HasFatalFailure())
      return;
  }
}

TEST(Scans, IndexAgreesWithWalkingOnEntriesThatReachTheRowCap) {
  Parsers parsers;
  std::u16string errorHeavy;
  for (int i = 0; i < 400; ++i)
    errorHeavy += u"1)*1)+";
  for (const std::u16string& entry :
       {errorHeavy, u")" + errorHeavy, errorHeavy + u"(((1", u"(" + errorHeavy + u")"}) {
    ExpectSameOutcome(entry, parsers);
  }
}

}  // namespace
}  // namespace numora::testing
