/*
 * Pins the exact report text for an entry, so spacing, quoting and line breaks all count. An
 * accepted entry gives its respaced text and its value; a faulty one gives "Error" and a row per
 * fault.
 */
#include <gtest/gtest.h>

#include "engine/Report.h"
#include "tests/support/Support.h"

namespace numora::test {
namespace {

struct ReportCase {
  std::u16string entry;
  std::u16string report;
};

TEST(Report, ResultAndErrorBlocks) {
  const ReportCase cases[] = {
      {u"(3 + 2)*5", u"(3 + 2)*5\r\n 25\r\n\r\n"},
      {u"1+ 2", u"1 + 2\r\n 3\r\n\r\n"},
      {u"1-2-3-4", u"1 - 2 - 3 - 4\r\n-8\r\n\r\n"},
      {u"4/0", u"Error\r\n  03, Divide By Zero, \"4/0\"\r\n\r\n"},
      {u"2+x+y",
       u"Error\r\n  01, Variable not defined or character out of place, \"x\"\r\n"
       u"  01, Variable not defined or character out of place, \"y\"\r\n\r\n"},
      {u"12.5.1", u"Error\r\n  02, Invalid Number, \"\"\r\n\r\n"},
      {u"", u"Error\r\n  00, Bad Expression, \"\"\r\n\r\n"},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE("entry: " + Escape(c.entry));
    const Outcome outcome = Enter(c.entry);
    EXPECT_EQ(Report(outcome), c.report);
  }
}

TEST(Report, LineEndingIsTheCallersChoice) {
  // Two faults in one entry make the chosen ending show in every place: after the heading, between
  // rows and in the closing empty line.
  const Outcome outcome = Enter(u"1/0+x");
  EXPECT_EQ(Report(outcome, "\n"),
            u"Error\n  03, Divide By Zero, \"1/0\"\n"
            u"  01, Variable not defined or character out of place, \"x\"\n\n");
}

}  // namespace
}  // namespace numora::test
