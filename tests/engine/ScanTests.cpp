#include <gtest/gtest.h>

#include <random>

#include "engine/Scans.h"
#include "engine/Tokens.h"
#include "tests/support/ReferenceEvaluator.h"
#include "tests/support/Support.h"
#include "tests/support/WalkScans.h"

namespace numora::test {
namespace {

// Random entries built from the pieces users type, brackets weighted so that ranges often close
// or open too early.
std::u16string RandomEntry(std::mt19937& random, int pieces) {
  static const std::u16string_view kPieces[] = {
      u"1", u"2", u"0", u"10", u"0.5",  u"39",  u"(",   u"(", u")",   u")",
      u"+", u"-", u"*", u"/",  u"^",    u"sin", u"COS", u"x", u"tan", u"(",
      u")", u"+", u"-", u"3",  u"sqrt", u"Ln",  u"pi",  u"e", u"ans", u"asin"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::u16string entry;
  for (int i = 0; i < pieces; ++i)
    entry += kPieces[pick(random)];
  return entry;
}

// Random entries in the shape users mostly type: numbers and bracketed parts joined by operators,
// function names in any letter case and signs before a number or a bracketed part, blanks here
// and there.
// Some steps are faults (a division by zero, a power without a real result, an overflow) and some
// numbers are long or split by a blank.
std::u16string WellFormedEntry(std::mt19937& random, int depth) {
  static const std::u16string_view kNumbers[] = {u"1",        u"2",   u"0",  u"10",
                                                 u"0.5",      u"39",  u"3.", u".25",
                                                 u"90",       u"1 2", u"1e", u"123456789012345678",
                                                 u"99999999", u"pi",  u"E",  u"ans"};
  static const std::u16string_view kOperators[] = {u"+", u"-", u"*", u"/", u"^"};
  static const std::u16string_view kFunctions[] = {u"sin",  u"COS",  u"Tan",  u"s in",
                                                   u"sqrt", u"ABS",  u"ln",   u"log",
                                                   u"Exp",  u"asin", u"acos", u"atan"};
  static const std::u16string_view kSigns[] = {u"-", u"+", u"--", u"- "};
  const auto pick = [&](auto& table) { return table[random() % std::size(table)]; };
  const auto operand = [&]() -> std::u16string {
    const unsigned shape = random() % 8;
    if (depth > 0 && shape < 2)
      return u"(" + WellFormedEntry(random, depth - 1) + u")";
    if (shape == 2)
      return std::u16string(pick(kFunctions)) + std::u16string(pick(kNumbers));
    if (depth > 0 && shape == 3)
      return std::u16string(pick(kFunctions)) + u"(" + WellFormedEntry(random, depth - 1) + u")";
    if (shape == 4)
      return std::u16string(pick(kSigns)) + (depth > 0 && random() % 2 == 0
                                                 ? u"(" + WellFormedEntry(random, depth - 1) + u")"
                                                 : std::u16string(pick(kNumbers)));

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
  ASSERT_EQ(Collapsed(rows), Rows(outcome.errors)) << "entry: " << Escape(entry);
}

// The engine's outcome of an entry is the literal rules' outcome.
void ExpectLiteralOutcome(const std::u16string& entry, MathParser& parser, KeptListing& listing) {
  parser.SetListing(&listing);
  const Outcome outcome = Enter(parser, entry);
  ExpectLiteralOutcome(entry, outcome, listing);
}

// The engine's scans answer every range of the entry as the literal walk does, asked in any
// order and with fault counts stopped at several caps; ranges `stride` apart when the entry is
// long.
void ExpectScansAgree(const std::u16string& entry, int stride = 1) {
  Tokens tokens;
  tokens.Tokenize(entry);
  const std::span<const Symbol> symbols = tokens.symbols();
  IndexedScans scans;
  scans.Prepare(symbols);
  const WalkScans walk(symbols);
  const int count = tokens.count();
  for (int first = 1; first <= count; first += stride) {
    for (int last = first + 1; last <= count; last += stride) {
      if (symbols[first] == Symbol::Open && symbols[last] == Symbol::Close) {
        ASSERT_EQ(walk.Paired(first, last), scans.Paired(first, last))
            << "entry: " << Escape(entry) << " tokens " << first << ".." << last;
      }
      for (const int cap : {1, 3, 1001}) {
        const Split want = walk.Find(first, last, cap);
        const Split got = scans.Find(first, last, cap);
        ASSERT_TRUE(want.op == got.op && want.position == got.position &&
                    want.badBrackets == got.badBrackets &&
                    want.bracketFaults == got.bracketFaults && want.sign == got.sign)
            << "entry: " << Escape(entry) << " tokens " << first << ".." << last << " cap " << cap
            << ": walk splits at " << want.position << " with " << want.bracketFaults
            << " bracket faults" << (want.badBrackets ? ", bad brackets" : "")
            << (want.sign ? ", a sign" : "") << "; engine at " << got.position << " with "
            << got.bracketFaults << " bracket faults" << (got.badBrackets ? ", bad brackets" : "")
            << (got.sign ? ", a sign" : "");
      }
    }
  }
}

// Each test runs once for every way the scans answer: chosen by length as users meet them, and
// each way forced for every range.
class Scans : public ::testing::TestWithParam<ScanPath> {
 protected:
  ForcedScanPath forced_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(EveryPath, Scans, ::testing::ValuesIn(kScanPaths),
                         [](const ::testing::TestParamInfo<ScanPath>& info) {
                           return std::string(ScanPathName(info.param));
                         });

// The engine gives the literal recursive rules' rows, values and order.
TEST_P(Scans, EngineAgreesWithTheLiteralRulesOnGeneratedEntries) {
  MathParser parser;
  KeptListing listing;
  std::mt19937 random(20261222);
  for (int i = 0; i < 20000; ++i) {
    const int pieces = 1 + static_cast<int>(random() % (i < 15000 ? 30 : 400));
    ExpectLiteralOutcome(RandomEntry(random, pieces), parser, listing);
    if (HasFatalFailure())
      return;
  }
}

// Short entries and long ones, every range answered as the walk of every scan answers it.
TEST_P(Scans, EngineScansAgreeWithTheWalkOnEveryRange) {
  std::mt19937 random(20261224);
  for (int i = 0; i < 3000; ++i) {
    ExpectScansAgree(RandomEntry(random, 1 + static_cast<int>(random() % 40)));
    if (HasFatalFailure())
      return;
  }
  for (int i = 0; i < 200; ++i) {
    ExpectScansAgree(RandomEntry(random, 150 + static_cast<int>(random() % 250)), 3);
    if (HasFatalFailure())
      return;
  }
}

// Entries of exactly as many tokens as where the scans change their way by length: 128 (walked
// whole) and 129 (ranges of 16 tokens or more answered from the index).
TEST_P(Scans, EngineScansAgreeWithTheWalkAtTheBoundOfTheWalkedEntries) {
  std::mt19937 random(20261225);
  for (const int wanted : {128, 129}) {
    int checked = 0;
    while (checked < 20) {
      const std::u16string entry = RandomEntry(random, wanted + static_cast<int>(random() % 16));
      Tokens tokens;
      tokens.Tokenize(entry);
      if (tokens.count() != wanted)
        continue;
      ExpectScansAgree(entry);
      if (HasFatalFailure())
        return;
      ++checked;
    }
  }
}

// Well-formed entries, many of them accepted (the rest mostly a function outside its domain or a
// division by zero), give what the literal rules give.
TEST_P(Scans, EngineAgreesWithTheLiteralRulesOnWellFormedEntries) {
  MathParser parser;
  KeptListing listing;
  std::mt19937 random(20261223);
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::u16string entry = WellFormedEntry(random, static_cast<int>(random() % 4));
    ExpectLiteralOutcome(entry, parser, listing);
    if (HasFatalFailure())
      return;
    accepted += parser.last().accepted();
  }
  EXPECT_GT(accepted, 8000);
}

TEST_P(Scans, EngineAgreesWithTheLiteralRulesOnEntriesThatReachTheRowCap) {
  MathParser parser;
  KeptListing listing;
  std::u16string errorHeavy;
  for (int i = 0; i < 400; ++i)
    errorHeavy += u"1)*1)+";
  for (const std::u16string& entry :
       {errorHeavy, u")" + errorHeavy, errorHeavy + u"(((1", u"(" + errorHeavy + u")"}) {
    ExpectLiteralOutcome(entry, parser, listing);
    ExpectScansAgree(entry, 97);
  }
}

}  // namespace
}  // namespace numora::test
