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

// Random entries in the shape users mostly type: numbers and bracketed parts joined by operators,
// function names in any letter case before a number or a bracketed part, blanks here and there.
// Some steps are faults (a division by zero, a power without a real result, an overflow) and some
// numbers too long to read at once, so that both the one-pass reading and its hand-over to the
// splitting rules are exercised.
std::u16string WellFormedEntry(std::mt19937& random, int depth) {
  static const std::u16string_view kNumbers[] = {u"1",       u"2",   u"0",  u"10",
                                                 u"0.5",     u"39",  u"3.", u".25",
                                                 u"90",      u"1 2", u"1e", u"123456789012345678",
                                                 u"99999999"};
  static const std::u16string_view kOperators[] = {u"+", u"-", u"*", u"/", u"^"};
  static const std::u16string_view kFunctions[] = {u"sin", u"COS", u"Tan", u"s in"};
  const auto pick = [&](auto& table) { return table[random() % std::size(table)]; };
  const auto operand = [&]() -> std::u16string {
    const unsigned shape = random() % 8;
    if (depth > 0 && shape < 2)
      return u"(" + WellFormedEntry(random, depth - 1) + u")";
    if (shape == 2)
      return std::u16string(pick(kFunctions)) + std::u16string(pick(kNumbers));
    if (depth > 0 && shape == 3)
      return std::u16string(pick(kFunctions)) + u"(" + WellFormedEntry(random, depth - 1) + u")";
    return std::u16string(pick(kNumbers));
  };
  std::u16string entry = operand();
  for (unsigned joins = random() % 5; joins > 0; --joins) {
    entry += random() % 4 == 0 ? u" " : u"";
    entry += pick(kOperators);
    entry += operand();
  }
  return entry;
}

// One parser per way of scanning; the first walks every scan as described and is the reference.
// The automatic one also reads well-formed entries in one pass.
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
  MathParser automatic;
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
      << "entry: " << Escape(entry) << " literal " << ValueText(value) << ", engine "
      << ValueText(outcome.value);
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
  for (MathParser* parser : {&parsers.onePass, &parsers.indexed, &parsers.automatic}) {
    const Outcome other = Enter(*parser, entry);
    const char* name = parser == &parsers.onePass   ? "one pass"
                       : parser == &parsers.indexed ? "index"
                                                    : "automatic";
    ASSERT_EQ(reference.text, other.text) << name << ", entry: " << Escape(entry);
    ASSERT_TRUE(SameValue(reference.value, other.value))
        << name << ", entry: " << Escape(entry) << " walk " << ValueText(reference.value) << " "
        << name << " " << ValueText(other.value);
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

// Well-formed entries read in one pass give what the splitting rules give, and so do those of
// them that the one-pass reading hands over.
TEST(Scans, OnePassReadingAgreesWithSplittingOnWellFormedEntries) {
  Parsers parsers;
  std::mt19937 random(20261223);
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::u16string entry = WellFormedEntry(random, static_cast<int>(random() % 4));
    ExpectSameOutcome(entry, parsers);
    if (HasFatalFailure())
      return;
    accepted += Enter(parsers.automatic, entry).accepted();
  }
  // Most of them are accepted, so the one-pass reading is what is compared.
  EXPECT_GT(accepted, 10000);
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
