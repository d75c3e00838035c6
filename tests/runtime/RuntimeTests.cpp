#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>

#include "runtime/NumberText.h"
#include "runtime/Text.h"
#include "tests/support/Support.h"

namespace numora::test {
namespace {

struct NumberCase {
  std::u16string text;
  double value;
  bool overflow = false;
};

TEST(TextToNumber, ReadsTheLeadingDecimalNumber) {
  const NumberCase cases[] = {
      {u"12", 12},
      {u"12.5", 12.5},
      {u"1,5", 1},
      {u".5", 0.5},
      {u"5.", 5},
      {u"", 0},
      {u".", 0},
      {u"-3", -3},
      {u"-", 0},
      {u"1.2.3", 1.2},
      {u"0.1", 0.1},
      {u"16777217", 16777217},
      {u"2x", 2},
      {u"x2", 0},
      {u"1e5", 1},
      {u"007", 7},
      {u"4", 4},
      {u"-0.25", -0.25},
      // Sixteen and seventeen digits read as the nearest double, ties to even.
      {u"1234567890123456", 1234567890123456.0},
      {u"12345678901234567", 12345678901234567.0},
      {u"9007199254740993", 9007199254740992.0},
      {u"9007199254740995", 9007199254740996.0},
      {u"0.30000000000000004", 0.30000000000000004},
      {u"-0.1234567890123456", -0.1234567890123456},
      {u"179769313486231570" + std::u16string(291, u'0'), 1.7976931348623157e308},
      {u"1" + std::u16string(309, u'0'), HUGE_VAL, true},
      {std::u16string(400, u'9'), HUGE_VAL, true},
      {u"0." + std::u16string(400, u'0') + u"1", 0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE("text: " + Escape(c.text));
    const ParsedNumber parsed = TextToNumber(c.text);
    EXPECT_EQ(parsed.value, c.value);
    EXPECT_EQ(parsed.overflow, c.overflow);
  }
}

TEST(TextToNumber, IgnoresTheUserLocale) {
  // A decimal-comma locale, where one is installed, changes nothing.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous ? previous : "C";
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C"}) {
    if (!std::setlocale(LC_ALL, name))
      continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(TextToNumber(u"12.5").value, 12.5);
    EXPECT_EQ(TextToNumber(u"12,5").value, 12);
    EXPECT_EQ(DisplayText(Value{0.1 + 0.2}), u" 0.3");
  }
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(Text, LowerCaseFoldsAsciiLettersOnly) {
  EXPECT_EQ(LowerCase(std::u16string_view(u"SiN(30)+\u00C9\u0416Z")), u"sin(30)+\u00C9\u0416z");
  EXPECT_EQ(IntegerToText(-12), u"-12");
  EXPECT_EQ(IntegerToText(0), u"0");
}

struct LinesCase {
  std::u16string text;
  std::vector<std::u16string> lines;
};

TEST(EntryLines, EveryKindOfLineBreakEndsAnEntry) {
  const LinesCase cases[] = {
      {u"1+1", {u"1+1"}},
      {u"1+1\r\n2+2", {u"1+1", u"2+2"}},
      {u"1+1\n2+2\n", {u"1+1", u"2+2"}},
      {u"1+2\r3*4", {u"1+2", u"3*4"}},
      {u"1\u20282\u20293", {u"1", u"2", u"3"}},
      {u"1\r\n\r\n2", {u"1", u"2"}},
      {u"1\n\r2", {u"1", u"2"}},
      {u"\r\n 1 + 1 \n  \n", {u" 1 + 1 "}},
      {u"", {u""}},
      {u"\r\n\n\r", {u""}},
      {u"   ", {u""}},
      {u" 1 + 1 ", {u" 1 + 1 "}},
      {u"1\t2", {u"1\t2"}},
      // Every blank of an entry counts as one here too: a line of tabs, no-break spaces and thin
      // spaces is no entry.
      {u"1\n\t \u00A0\u2009\n2", {u"1", u"2"}},
      {u"\t\t", {u""}},
      // Beside the line breaks, but none.
      {u"1\v2\f3\u2027"
       u"4\u202A"
       u"5\u3028",
       {u"1\v2\f3\u2027"
        u"4\u202A"
        u"5\u3028"}},
  };
  // The form that fills a kept vector gives the same, whatever the vector held before, and so does
  // the form for a line of ASCII without CR or LF, given such a line.
  const auto asciiLine = [](std::u16string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char16_t c) { return c < 0x80 && c != u'\r' && c != u'\n'; });
  };
  std::vector<std::u16string_view> kept{u"left", u"over", u"from", u"before"};
  for (const LinesCase& c : cases) {
    const std::vector<std::u16string_view> lines = EntryLines(c.text);
    EXPECT_EQ(std::vector<std::u16string>(lines.begin(), lines.end()), c.lines) << TestName(c.text);
    EntryLines(c.text, kept);
    EXPECT_EQ(kept, lines) << TestName(c.text);
    if (asciiLine(c.text)) {
      kept = {u"left", u"over"};
      AsciiLineEntries(c.text, kept);
      EXPECT_EQ(kept, lines) << TestName(c.text);
    }
  }
}

// The one line-break rule that the window's boxes and the entries share: a CR LF is one break.
TEST(LineBreak, CrLfIsOneBreakAndEveryOtherBreakOneCharacter) {
  const struct {
    std::u16string_view text;
    std::size_t at;
    std::size_t length;
  } cases[] = {
      {u"1\r\n2", 1, 2}, {u"1\r\n2", 2, 1},  {u"1\r", 1, 1},    {u"\n\r", 0, 1}, {u"\u2028", 0, 1},
      {u"\u2029", 0, 1}, {u"1\u2027", 1, 0}, {u"\v\f\t", 0, 0}, {u"12", 2, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LineBreakLength(c.text, c.at), c.length) << TestName(c.text) << " at " << c.at;
  }
}

}  // namespace
}  // namespace numora::test
