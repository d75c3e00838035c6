#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/Support.h"

namespace numora::test {
namespace {

// A "+" or "-" is a sign as the entry's first token and after "(", an operator, a sign or a
// function's name. It never splits a range; a range that starts with one and that no "+", "-",
// "*" or "/" splits is the sign applied to the rest, before "^" is looked for. In the normalised
// text a sign has no blanks, and it is no step of its own: it goes with the step that settles
// its operand.
struct SignCase {
  std::u16string entry;
  std::u16string report;  // the report's lines, joined by LF, without the empty line that ends it
  std::u16string steps;   // the steps view, joined by LF
};

std::ostream& operator<<(std::ostream& os, const SignCase& c) {
  return os << Escape(c.entry);
}

// The row of a lone name or symbol, as the report and as a step line show it.
const std::u16string kNotDefined = u"01, Variable not defined or character out of place";
const std::u16string kNotDefinedStep = u"01 Variable not defined or character out of place";

const SignCase kSigns[] = {
    // A sign binds looser than "^" and tighter than "*", "/", "+" and "-".
    {u"-2^2", JoinedLines({u"-2^2", u"-4"}), JoinedLines({u"-2^2", u"= -4"})},
    {u"2^-2", JoinedLines({u"2^-2", u" 0.25"}), JoinedLines({u"2^-2", u"= 0.25"})},
    {u"2^-2^2", JoinedLines({u"2^-2^2", u" 0.0625"}),
     JoinedLines({u"2^-2^2", u"= 2^(-4)", u"= 0.0625"})},
    {u"2*-3", JoinedLines({u"2*-3", u"-6"}), JoinedLines({u"2*-3", u"= -6"})},
    {u"-5+2", JoinedLines({u"-5 + 2", u"-3"}), JoinedLines({u"-5 + 2", u"= -3"})},
    {u"8/-2/2", JoinedLines({u"8/-2/2", u"-2"}), JoinedLines({u"8/-2/2", u"= (-4)/2", u"= -2"})},
    // Signs after an operator and after a sign.
    {u"1--1", JoinedLines({u"1 - -1", u" 2"}), JoinedLines({u"1 - -1", u"= 2"})},
    {u"--5", JoinedLines({u"--5", u" 5"}), JoinedLines({u"--5", u"= 5"})},
    {u"+5", JoinedLines({u"+5", u" 5"}), JoinedLines({u"+5", u"= 5"})},
    {u"3 + +4", JoinedLines({u"3 + +4", u" 7"}), JoinedLines({u"3 + +4", u"= 7"})},
    // A sign before brackets and functions goes with the step that settles them.
    {u"-(2+3)", JoinedLines({u"-(2 + 3)", u"-5"}), JoinedLines({u"-(2 + 3)", u"= -5"})},
    {u"1 - -(2+3)", JoinedLines({u"1 - -(2 + 3)", u" 6"}),
     JoinedLines({u"1 - -(2 + 3)", u"= 1 - (-5)", u"= 6"})},
    {u"--(2+3)", JoinedLines({u"--(2 + 3)", u" 5"}), JoinedLines({u"--(2 + 3)", u"= 5"})},
    {u"(-(1+2))*2", JoinedLines({u"(-(1 + 2))*2", u"-6"}),
     JoinedLines({u"(-(1 + 2))*2", u"= (-3)*2", u"= -6"})},
    {u"-sin(30)", JoinedLines({u"-sin(30)", u"-0.5"}), JoinedLines({u"-sin(30)", u"= -0.5"})},
    // After a function's name, in any letter case, and after "(".
    {u"sin-30", JoinedLines({u"sin-30", u"-0.5"}), JoinedLines({u"sin-30", u"= -0.5"})},
    {u"COS+60", JoinedLines({u"cos+60", u" 0.5"}), JoinedLines({u"cos+60", u"= 0.5"})},
    {u"sin-(1+29)", JoinedLines({u"sin-(1 + 29)", u"-0.5"}),
     JoinedLines({u"sin-(1 + 29)", u"= sin(-30)", u"= -0.5"})},
    {u"(-2)*3", JoinedLines({u"(-2)*3", u"-6"}), JoinedLines({u"(-2)*3", u"= -6"})},
    // After a number, a ")" or a name that calls no function, "-" is an operator.
    {u"(1)-2", JoinedLines({u"(1) - 2", u"-1"}), JoinedLines({u"(1) - 2", u"= -1"})},
    {u"x-1", JoinedLines({u"Error", u"  " + kNotDefined + u", \"x\""}),
     JoinedLines({u"x - 1", u"= 1 - 1      x: " + kNotDefinedStep + u", counts as 1", u"= 0",
                  u"Error", u"  " + kNotDefined + u", \"x\""})},
    // A sign set as in print.
    {u"2 \u2212 \u22123", JoinedLines({u"2 - -3", u" 5"}), JoinedLines({u"2 - -3", u"= 5"})},
    // A faulty operand counts as 1, and its sign still applies.
    {u"-x", JoinedLines({u"Error", u"  " + kNotDefined + u", \"x\""}),
     JoinedLines({u"-x", u"= -1      x: " + kNotDefinedStep + u", counts as 1", u"Error",
                  u"  " + kNotDefined + u", \"x\""})},
    {u"2+-(1/0)", JoinedLines({u"Error", u"  03, Divide By Zero, \"1/0\""}),
     JoinedLines({u"2 + -(1/0)", u"= 2 + -1      1/0: 03 Divide By Zero, counts as 1", u"= 1",
                  u"Error", u"  03, Divide By Zero, \"1/0\""})},
    // A sign with nothing after it is a lone symbol.
    {u"-", JoinedLines({u"Error", u"  " + kNotDefined + u", \"-\""}),
     JoinedLines({u"-", u"= 1      -: " + kNotDefinedStep + u", counts as 1", u"Error",
                  u"  " + kNotDefined + u", \"-\""})},
    {u"2*-", JoinedLines({u"Error", u"  " + kNotDefined + u", \"-\""}),
     JoinedLines({u"2*-", u"= 2*1      -: " + kNotDefinedStep + u", counts as 1", u"= 2", u"Error",
                  u"  " + kNotDefined + u", \"-\""})},
    {u"3 - -", JoinedLines({u"Error", u"  " + kNotDefined + u", \"-\""}),
     JoinedLines({u"3 - -", u"= 3 - 1      -: " + kNotDefinedStep + u", counts as 1", u"= 2",
                  u"Error", u"  " + kNotDefined + u", \"-\""})},
};

class Signs : public ::testing::TestWithParam<SignCase> {};

TEST_P(Signs, ValueNormalisedTextAndSteps) {
  const SignCase& c = GetParam();
  MathParser parser;
  EXPECT_EQ(Report(Enter(parser, c.entry), "\n"), c.report + u"\n\n")
      << "entry: " << Escape(c.entry);
  EXPECT_EQ(StepsText(parser, c.entry), c.steps) << "entry: " << Escape(c.entry);
}

INSTANTIATE_TEST_SUITE_P(Entries, Signs, ::testing::ValuesIn(kSigns),
                         [](const auto& info) { return TestName(info.param.entry); });

}  // namespace
}  // namespace numora::test
