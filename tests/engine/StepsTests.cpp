#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "runtime/NumberText.h"

#include "tests/support/Support.h"

namespace numora::test {
namespace {

// The lines of a steps view, as written; the text after the last line break is the last line.
std::vector<std::u16string> ViewLines(const StepsView& steps) {
  std::vector<std::u16string> lines(1);
  WriteStepsText(steps, u"\n", [&lines](std::u16string_view piece) {
    if (piece == u"\n") {
      lines.emplace_back();
    } else {
      lines.back() += piece;
    }
  });
  return lines;
}

struct StepsCase {
  std::u16string entry;
  std::u16string view;  // lines joined by LF
};

std::ostream& operator<<(std::ostream& os, const StepsCase& c) {
  return os << Escape(c.entry);
}

const StepsCase kCases[] = {
    // Brackets side by side: each part in turn, left before right.
    {u"(4*3) - (4*2)", JoinedLines({u"(4*3) - (4*2)", u"= 12 - (4*2)", u"= 12 - 8", u"= 4"})},
    {u"(1+2)*(3+4)", JoinedLines({u"(1 + 2)*(3 + 4)", u"= 3*(3 + 4)", u"= 3*7", u"= 21"})},
    // Nested brackets go with the value they hold, one pair at a time.
    {u"((1+2)*3)", JoinedLines({u"((1 + 2)*3)", u"= (3*3)", u"= 9"})},
    {u"(((1+2)))*2", JoinedLines({u"(((1 + 2)))*2", u"= 3*2", u"= 6"})},
    // Chains of "-" and "/" group to the left, "^" to the right.
    {u"8-3-2", JoinedLines({u"8 - 3 - 2", u"= 5 - 2", u"= 3"})},
    // A closing "=" is not part of the entry the steps show.
    {u"8-3-2 =", JoinedLines({u"8 - 3 - 2", u"= 5 - 2", u"= 3"})},
    {u"1-2-3-4", JoinedLines({u"1 - 2 - 3 - 4", u"= (-1) - 3 - 4", u"= (-4) - 4", u"= -8"})},
    {u"8/4/2", JoinedLines({u"8/4/2", u"= 2/2", u"= 1"})},
    {u"2^3^2", JoinedLines({u"2^3^2", u"= 2^9", u"= 512"})},
    // "+" is split before "-", "*" before "/".
    {u"2-3+4", JoinedLines({u"2 - 3 + 4", u"= (-1) + 4", u"= 3"})},
    {u"8/4*2", JoinedLines({u"8/4*2", u"= 2*2", u"= 4"})},
    {u"2+3*4", JoinedLines({u"2 + 3*4", u"= 2 + 12", u"= 14"})},
    // A negative value stands in brackets inside the entry, bare as the whole of it.
    {u"2*(1-5)", JoinedLines({u"2*(1 - 5)", u"= 2*(-4)", u"= -8"})},
    {u"2-5", JoinedLines({u"2 - 5", u"= -3"})},
    // Functions, with and without brackets, in the case typed or not; an argument keeps its
    // brackets.
    {u"sin(30)+1", JoinedLines({u"sin(30) + 1", u"= 0.5 + 1", u"= 1.5"})},
    // Each step's value is shown by the display's rule: an exact one in full, any other to 15
    // digits.
    {u"2^100/2+1/3", JoinedLines({u"2^100/2 + 1/3", u"= 1267650600228229401496703205376/2 + 1/3",
                                  u"= 633825300114114700748351602688 + 1/3",
                                  u"= 633825300114114700748351602688 + 0.333333333333333",
                                  u"= 6.33825300114115E+29"})},
    {u"1/3*3", JoinedLines({u"1/3*3", u"= 0.333333333333333*3", u"= 1"})},
    {u"SIN30*2", JoinedLines({u"sin30*2", u"= 0.5*2", u"= 1"})},
    {u"cos(cos(90))", JoinedLines({u"cos(cos(90))", u"= cos(0)", u"= 1"})},
    {u"Cos(60*2)", JoinedLines({u"cos(60*2)", u"= cos(120)", u"= -0.5"})},
    {u"2^0.5", JoinedLines({u"2^0.5", u"= 1.4142135623731"})},
    // No split and no call: the value is the one step.
    {u"5", JoinedLines({u"5", u"= 5"})},
    {u"((5))", JoinedLines({u"((5))", u"= 5"})},
    {u"1 2", JoinedLines({u"12", u"= 12"})},
    {u"0.50", JoinedLines({u"0.50", u"= 0.5"})},
    // A fault counts as 1 in its place and is named beside the step; the report's rows follow.
    {u"2 + 1/0*5", JoinedLines({u"2 + 1/0*5", u"= 2 + 1*5      1/0: 03 Divide By Zero, counts as 1",
                                u"= 2 + 5", u"= 7", u"Error", u"  03, Divide By Zero, \"1/0\""})},
    {u"(1/0)+2", JoinedLines({u"(1/0) + 2", u"= 1 + 2      1/0: 03 Divide By Zero, counts as 1",
                              u"= 3", u"Error", u"  03, Divide By Zero, \"1/0\""})},
    {u"2*X", JoinedLines({u"2*X",
                          u"= 2*1      X: 01 Variable not defined or character out of "
                          u"place, counts as 1",
                          u"= 2", u"Error",
                          u"  01, Variable not defined or character out of place, \"X\""})},
    {u"x", JoinedLines({u"x",
                        u"= 1      x: 01 Variable not defined or character out of place, "
                        u"counts as 1",
                        u"Error", u"  01, Variable not defined or character out of place, \"x\""})},
    {u"3+*4", JoinedLines({u"3 + *4", u"= 3 + 1      *4: 00 Bad Expression, counts as 1", u"= 4",
                           u"Error", u"  00, Bad Expression, \"*4\""})},
    {u"()", JoinedLines({u"()", u"= 1      (): 02 Bad parentheses, counts as 1", u"Error",
                         u"  02, Bad parentheses, \"()\""})},
    {u"tan(90)+1", JoinedLines({u"tan(90) + 1", u"= 1 + 1      tan(90): 04 Overflow, counts as 1",
                                u"= 2", u"Error", u"  04, Overflow, \"tan(90)\""})},
    {u"cos()", JoinedLines({u"cos()", u"= cos1      (): 02 Bad parentheses, counts as 1",
                            u"= 0.999847695156391", u"Error", u"  02, Bad parentheses, \"()\""})},
    // A fault inside a fault's range: both are steps.
    {u"(1/0)/0",
     JoinedLines({u"(1/0)/0", u"= 1/0      1/0: 03 Divide By Zero, counts as 1",
                  u"= 1      (1/0)/0: 03 Divide By Zero, counts as 1", u"Error",
                  u"  03, Divide By Zero, \"1/0\"", u"  03, Divide By Zero, \"(1/0)/0\""})},
    // Bracket faults that leave the range to a later split are rows only; the range that settles
    // as a fault is the step.
    {u"1)+2", JoinedLines({u"1) + 2", u"= 1      1)+2: 02 Bad parentheses, counts as 1", u"Error",
                           u"  02, Bad parentheses, \"1)+2\" (5 times)"})},
    // The error lines are the report's: each row once, with how many times it was met.
    {u"1)(1-2", JoinedLines({u"1)(1 - 2", u"= 1 - 2      1)(1: 02 Bad parentheses, counts as 1",
                             u"= -1", u"Error", u"  02, Bad parentheses, \"1)(1-2\" (2 times)",
                             u"  02, Bad parentheses, \"1)(1\" (3 times)"})},
    {u"1/0+1/0", JoinedLines({u"1/0 + 1/0", u"= 1 + 1/0      1/0: 03 Divide By Zero, counts as 1",
                              u"= 1 + 1      1/0: 03 Divide By Zero, counts as 1", u"= 2", u"Error",
                              u"  03, Divide By Zero, \"1/0\" (2 times)"})},
    // Turned away before evaluation: the report's lines only.
    {u"12.5.1+1", JoinedLines({u"Error", u"  02, Invalid Number, \"12.5.1\""})},
    {u"1,5", JoinedLines({u"Error", u"  02, Invalid Number, \"1,5\""})},
    {u"", JoinedLines({u"Error", u"  00, Bad Expression, \"\""})},
    {u"   ", JoinedLines({u"Error", u"  00, Bad Expression, \"\""})},
    {Repeated(u"1", MathParser::kMaxEntryLength + 1),
     JoinedLines({u"Error", u"  06, Expression too long, \"\""})},
};

class StepsViewTest : public ::testing::TestWithParam<StepsCase> {};

// The view of each entry, line for line; the first line of an accepted entry is its report's
// text, and parsing with steps gives the outcome an ordinary parse gives.
TEST_P(StepsViewTest, ShowsHowTheValueCameAbout) {
  const StepsCase& c = GetParam();
  MathParser parser;
  const std::u16string view = StepsText(parser, c.entry);
  EXPECT_EQ(Escape(view), Escape(c.view)) << "entry " << Escape(c.entry);
  const Outcome withSteps = parser.last();
  const Outcome plain = Enter(c.entry);
  EXPECT_EQ(Escape(withSteps.text), Escape(plain.text)) << "entry " << Escape(c.entry);
  EXPECT_TRUE(SameValue(withSteps.value, plain.value)) << "entry " << Escape(c.entry);
  EXPECT_EQ(Rows(withSteps.errors), Rows(plain.errors)) << "entry " << Escape(c.entry);
  if (plain.accepted()) {
    EXPECT_EQ(Escape(view.substr(0, view.find(u'\n'))), Escape(plain.text));
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, StepsViewTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return TestName(info.param.entry); });

// A sum of `ones` ones, "1+1+...+1": one step per "+", the rightmost first.
std::u16string SumOfOnes(std::size_t ones) {
  return u"1" + Repeated(u"+1", ones - 1);
}

struct CapCase {
  const char* name;
  std::u16string entry;
  std::size_t steps;                 // recorded
  std::u16string firstStepEnd;       // how the first step line ends
  std::vector<std::u16string> tail;  // the last lines before any error lines
};

std::ostream& operator<<(std::ostream& os, const CapCase& c) {
  return os << c.name;
}

class StepsCapTest : public ::testing::TestWithParam<CapCase> {};

// Up to 1,001 steps every one is shown; past that the first 1,000, a line that tells how many
// are left out, and the last step.
TEST_P(StepsCapTest, ShowsTheFirstThousandStepsAndTheLast) {
  const CapCase& c = GetParam();
  MathParser parser;
  StepsView steps;
  parser.ParseWithSteps(c.entry, steps);
  EXPECT_EQ(steps.stepCount(), c.steps);
  const std::vector<std::u16string> lines = ViewLines(steps);
  const std::size_t shown = std::min(c.steps, StepsView::kMaxShownSteps + 1);
  const std::size_t leftOutLine = c.steps > shown ? 1 : 0;
  const Outcome& outcome = parser.last();
  const std::size_t errorLines = outcome.accepted() ? 0 : 1 + outcome.errors.size();
  ASSERT_EQ(lines.size(), 1 + shown + leftOutLine + errorLines);
  EXPECT_TRUE(lines[1].ends_with(c.firstStepEnd)) << Escape(lines[1]);
  const std::size_t stepsEnd = lines.size() - errorLines;
  ASSERT_GE(stepsEnd, c.tail.size());
  for (std::size_t i = 0; i < c.tail.size(); ++i) {
    const std::size_t at = stepsEnd - c.tail.size() + i;
    EXPECT_EQ(Escape(lines[at]), Escape(c.tail[i])) << "line " << at;
  }
}

// The sums settle their rightmost "1+1" first; "x+x+..." its leftmost fault first.
INSTANTIATE_TEST_SUITE_P(
    Sums, StepsCapTest,
    ::testing::Values(
        CapCase{"ThousandSteps", SumOfOnes(1001), 1000, u" + 1 + 2", {u"= 1 + 1000", u"= 1001"}},
        CapCase{
            "ThousandAndOneSteps", SumOfOnes(1002), 1001, u" + 1 + 2", {u"= 1 + 1001", u"= 1002"}},
        CapCase{"ThousandAndTwoSteps",
                SumOfOnes(1003),
                1002,
                u" + 1 + 2",
                {u"= 1 + 1 + 1001", u"\u2026 and 1 more step", u"= 1003"}},
        CapCase{"ThousandAndThreeSteps",
                SumOfOnes(1004),
                1003,
                u" + 1 + 2",
                {u"= 1 + 1 + 1 + 1001", u"\u2026 and 2 more steps", u"= 1004"}},
        CapCase{"LongestSum",
                SumOfOnes((MathParser::kMaxEntryLength + 1) / 2),
                16382,
                u" + 1 + 2",
                {u"\u2026 and 15381 more steps", u"= 16383"}},
        CapCase{"ThousandsOfFaults",
                u"x" + Repeated(u"+x", 1500),
                3001,
                u"x: 01 Variable not defined or character out of place, counts as 1",
                {u"\u2026 and 2000 more steps", u"= 1501"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Entries mostly in the shape users type (operands and operators in turn, brackets that pair,
// functions with and without brackets), with a stray piece now and then, so that faults, nested
// calls and bracket pairs around settled parts are all frequent.
std::u16string PiecesEntry(std::mt19937& random) {
  static const std::u16string_view kOperands[] = {u"1", u"2", u"0", u"0.5", u"90", u"x"};
  static const std::u16string_view kOperators[] = {u"+", u"-", u"*", u"/", u"^"};
  static const std::u16string_view kFunctions[] = {u"sin", u"Cos", u"tan"};
  static const std::u16string_view kStray[] = {u"(", u")", u"+", u"()", u" ", u"1.2.3", u"-"};
  const auto pick = [&](auto& table) { return table[random() % std::size(table)]; };
  std::u16string entry;
  int open = 0;
  bool operand = true;
  for (unsigned pieces = 1 + random() % 12; pieces > 0; --pieces) {
    if (random() % 12 == 0) {
      entry += pick(kStray);
      continue;
    }
    if (!operand) {
      if (open > 0 && random() % 3 == 0) {
        entry += u')';
        --open;
      } else {
        entry += pick(kOperators);
        operand = true;
      }
      continue;
    }
    const unsigned shape = random() % 6;
    if (shape == 0) {
      entry += u'(';
      ++open;
    } else if (shape == 1) {
      entry += pick(kFunctions);
      if (random() % 2 == 0) {
        entry += u'(';
        ++open;
      }
    } else {
      entry += pick(kOperands);
      operand = false;
    }
  }
  if (operand)
    entry += pick(kOperands);
  for (; open > 0; --open)
    entry += u')';
  return entry;
}

// On any entry, parsing with steps gives the outcome an ordinary parse gives, and the view agrees
// with the report: an accepted entry's first line is its text and its last line its value; a
// faulty entry's view ends with the report's error lines. Every step stands on a line, up to the
// cap.
TEST(StepsView, AgreesWithTheReportOnGeneratedEntries) {
  std::mt19937 random(20261225);
  MathParser withSteps;
  MathParser plain;
  StepsView steps;
  for (int i = 0; i < 20000; ++i) {
    const std::u16string entry = PiecesEntry(random);
    const Outcome outcome = withSteps.ParseWithSteps(entry, steps);
    const Outcome& expected = plain.Parse(entry);
    ASSERT_EQ(Escape(outcome.text), Escape(expected.text)) << "entry " << Escape(entry);
    ASSERT_TRUE(SameValue(outcome.value, expected.value)) << "entry " << Escape(entry);
    ASSERT_EQ(Rows(outcome.errors), Rows(expected.errors)) << "entry " << Escape(entry);

    const std::vector<std::u16string> lines = ViewLines(steps);
    const std::u16string report = Report(outcome, "\n");
    if (outcome.accepted()) {
      std::u16string value = DisplayText(outcome.value, outcome.exact);
      if (value.starts_with(u' '))
        value.erase(0, 1);
      ASSERT_EQ(Escape(lines.front()), Escape(outcome.text)) << "entry " << Escape(entry);
      ASSERT_EQ(Escape(lines.back()), Escape(u"= " + value)) << "entry " << Escape(entry);
      ASSERT_EQ(lines.size(), 1 + std::max<std::size_t>(steps.stepCount(), 1));
      continue;
    }
    // The report's error lines, without the empty line after them.
    std::u16string view;
    for (const std::u16string& line : lines)
      view += line + u"\n";
    const std::u16string errorLines = report.substr(0, report.size() - 1);
    ASSERT_TRUE(view.ends_with(errorLines))
        << "entry " << Escape(entry) << "\nview " << Escape(view);
    const std::size_t stepLines = lines.size() - 1 - outcome.errors.size();
    ASSERT_EQ(stepLines, steps.stepCount() + (view == errorLines ? 0 : 1))
        << "entry " << Escape(entry);
  }
}

// A view describes its own entry, whatever its parser takes next: an ordinary parse records
// nothing into it, and a longer or shorter entry, evaluated or turned away, leaves it as it was.
// A view never filled writes nothing.
TEST(StepsView, KeepsItsEntryWhateverTheParserTakesNext) {
  const auto text = [](const StepsView& steps) {
    std::u16string view;
    WriteStepsText(steps, u"\n", [&view](std::u16string_view piece) { view += piece; });
    return view;
  };
  const std::u16string view = JoinedLines({u"1 + 2*3", u"= 1 + 6", u"= 7"});
  MathParser parser;
  StepsView steps;
  parser.ParseWithSteps(u"1+2*3", steps);
  ASSERT_EQ(Escape(text(steps)), Escape(view));
  for (const std::u16string_view next : {u"4*5-6", u"1", u"(1+2)*(3+4)-5/6^7+x", u"12.5.1", u""}) {
    parser.Parse(next);
    EXPECT_EQ(steps.stepCount(), 2u) << "after " << Escape(next);
    EXPECT_EQ(Escape(text(steps)), Escape(view)) << "after " << Escape(next);
  }
  const StepsView fresh;
  EXPECT_EQ(Escape(text(fresh)), Escape(u""));
}

}  // namespace
}  // namespace numora::test
