/*
 * Checks the text that Report builds from the Outcome of an entry: the normalised entry with its
 * value when accepted, or an Error block when not. Each entry goes through Enter and then Report,
 * and the result is compared with literal text, so a change in wording, spacing, row order or
 * repeat count shows up here. The first test compares whole reports with the default line ending,
 * the second passes its own, and the last looks at the first row of many faulty entries.
 */
#include <gtest/gtest.h>

#include "engine/Report.h"
#include "tests/support/Support.h"

namespace numora::test {
namespace {

// What report holds depends on the test: the whole text with its line endings in
// ResultAndErrorBlocks, but just the first error row without a line ending in CodesTableExamples.
struct ReportCase {
  std::u16string entry;
  std::u16string report;
};

TEST(Report, ResultAndErrorBlocks) {
  // Both kinds of block end with an empty line. A value that is not negative has a space where the
  // minus sign would stand, so 25 is expected as " 25" beside "-8". Repeats are gathered under the
  // first occurrence: 1/0+x+1/0 gives the 1/0 row with "(2 times)", then x.
  const ReportCase cases[] = {
      {u"(3 + 2)*5", u"(3 + 2)*5\r\n 25\r\n\r\n"},
      {u"1+ 2", u"1 + 2\r\n 3\r\n\r\n"},
      {u"1-2-3-4", u"1 - 2 - 3 - 4\r\n-8\r\n\r\n"},
      {u"4/0", u"Error\r\n  03, Divide By Zero, \"4/0\"\r\n\r\n"},
      {u"2+x+y",
       u"Error\r\n  01, Variable not defined or character out of place, \"x\"\r\n"
       u"  01, Variable not defined or character out of place, \"y\"\r\n\r\n"},
      {u"12.5.1", u"Error\r\n  02, Invalid Number, \"12.5.1\"\r\n\r\n"},
      // Each distinct row once, in the order first met, with its count when met again; the same
      // text from another place of the entry is the same row.
      {u")1+2(", u"Error\r\n  02, Bad parentheses, \")1+2(\" (9 times)\r\n\r\n"},
      {u"1/0+x+1/0",
       u"Error\r\n  03, Divide By Zero, \"1/0\" (2 times)\r\n"
       u"  01, Variable not defined or character out of place, \"x\"\r\n\r\n"},
      {u"", u"Error\r\n  00, Bad Expression, \"\"\r\n\r\n"},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE("entry: " + Escape(c.entry));
    const Outcome outcome = Enter(c.entry);
    EXPECT_EQ(Report(outcome), c.report);
  }
}

TEST(Report, LineEndingIsTheCallersChoice) {
  const Outcome outcome = Enter(u"1/0+x");
  // The chosen ending must follow the heading and both rows and also form the closing empty line.
  // The two rows differ, so neither carries a count.
  EXPECT_EQ(Report(outcome, "\n"),
            u"Error\n  03, Divide By Zero, \"1/0\"\n"
            u"  01, Variable not defined or character out of place, \"x\"\n\n");
}

// Every example of README's table of codes gives the rows the table says, the first of them
// written as the report writes it. 1+2) and )1+2( side by side: a closing bracket that ends its
// part is never searched, one before the end is a bracket fault.
TEST(Report, CodesTableExamples) {
  // One character over the limit; the expected row quotes an empty text, not the entry.
  const std::u16string tooLong(MathParser::kMaxEntryLength + 1, u'1');
  // Makes more faults than an outcome keeps: the count stops at 1000 although 1200 additions
  // follow the stray bracket.
  const std::u16string tooMany = u")" + Repeated(u"+1", 1200);
  const ReportCase cases[] = {
      {u"3+", u"  00, Bad Expression, \"3+\""},
      {u"*5", u"  00, Bad Expression, \"*5\""},
      {u"(1)(2)", u"  00, Bad Expression, \"(1)(2)\""},
      {u"1+2)", u"  00, Bad Expression, \"2)\""},
      {u"", u"  00, Bad Expression, \"\""},
      {u"x", u"  01, Variable not defined or character out of place, \"x\""},
      {u"2+x", u"  01, Variable not defined or character out of place, \"x\""},
      {u"2*-", u"  01, Variable not defined or character out of place, \"-\""},
      {u"sqrt", u"  01, Variable not defined or character out of place, \"sqrt\""},
      {u"()", u"  02, Bad parentheses, \"()\""},
      {u")1+2(", u"  02, Bad parentheses, \")1+2(\" (9 times)"},
      {u"1)+2", u"  02, Bad parentheses, \"1)+2\" (5 times)"},
      {u")2", u"  02, Bad parentheses, \")2\" (3 times)"},
      {u"12.5.1", u"  02, Invalid Number, \"12.5.1\""},
      {u"1,5", u"  02, Invalid Number, \"1,5\""},
      {u"1,234.50", u"  02, Invalid Number, \"1,234.50\""},
      {u"1/0", u"  03, Divide By Zero, \"1/0\""},
      {u"1/(2-2)", u"  03, Divide By Zero, \"1/(2-2)\""},
      {u"1E6145", u"  04, Overflow, \"1E6145\""},
      {u"10^6144*10", u"  04, Overflow, \"10^6144*10\""},
      {u"tan(90)", u"  04, Overflow, \"tan(90)\""},
      {u"exp(14150)", u"  04, Overflow, \"exp(14150)\""},
      {u"(0-8)^0.5", u"  05, Invalid Power, \"(0-8)^0.5\""},
      {u"0^(0-1)", u"  05, Invalid Power, \"0^(0-1)\""},
      {tooLong, u"  06, Expression too long, \"\""},
      {u"sqrt(-1)", u"  08, Invalid Argument, \"sqrt(-1)\""},
      {u"ln0", u"  08, Invalid Argument, \"ln0\""},
      {u"ln(0)", u"  08, Invalid Argument, \"ln(0)\""},
      {u"log(-10)", u"  08, Invalid Argument, \"log(-10)\""},
      {u"asin(1.0000000001)", u"  08, Invalid Argument, \"asin(1.0000000001)\""},
      {u"2+acos(-1.5)", u"  08, Invalid Argument, \"acos(-1.5)\""},
      {tooMany, u"  02, Bad parentheses, \"" + tooMany + u"\" (1000 times)"},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE("entry: " + Escape(c.entry));
    // A one-character line ending makes the heading exactly 6 characters, the offset used to cut
    // out the first row below.
    const std::u16string report = Report(Enter(c.entry), "\n");
    // Must come before the substr, which relies on the heading being there. A failure here ends
    // the whole test, so the remaining cases do not run.
    ASSERT_TRUE(report.starts_with(u"Error\n")) << Escape(report);
    EXPECT_EQ(report.substr(6, report.find(u'\n', 6) - 6), c.report);
  }
  // The loop compares first rows only, so the row that closes a cut-off list of errors is checked
  // here.
  EXPECT_EQ(Rows(Enter(tooMany).errors).back(), TooManyErrors());
}

}  // namespace
}  // namespace numora::test
