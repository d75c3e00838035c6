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
  std::string value;   // the decimal it reads as, in digits; empty when beyond the range
  std::size_t length;  // how many code units the number takes, after the "-"
};

// The one reader of numbers, which the tokenizer shares: digits, one point, then an exponent when
// one follows; 34 significant digits exact, more rounded once, ties to even.
TEST(TextToNumber, ReadsTheLeadingDecimalNumber) {
  const NumberCase cases[] = {
      {u"12", "12", 2},
      {u"12.5", "12.5", 4},
      {u"1,5", "1", 1},
      {u".5", "0.5", 2},
      {u"5.", "5", 2},
      {u"", "0", 0},
      {u".", "0", 1},
      {u"-3", "-3", 1},
      {u"-", "0", 0},
      {u"1.2.3", "1.2", 3},
      {u"0.1", "0.1", 3},
      {u"2x", "2", 1},
      {u"x2", "0", 0},
      {u"007", "7", 3},
      {u"-0.25", "-0.25", 4},
      {u"1e5", "100000", 3},
      {u"1.5E+05", "150000", 7},
      {u"9.8847402930592E-05", "0.000098847402930592", 19},
      {u"2E", "2", 1},
      {u"2E+", "2", 1},
      {u"2e-x", "2", 1},
      {u".E5", "0", 1},
      {u"1E5.5", "100000", 3},
      {u"1E+5E3", "100000", 4},
      // 34 significant digits are exact; the 35th and later round once, ties to even.
      {u"1234567890123456789012345678901234", "1234567890123456789012345678901234", 34},
      {u"0.00001234567890123456789012345678901234", "1.234567890123456789012345678901234E-5", 40},
      {u"12345678901234567890123456789012345", "1.234567890123456789012345678901234E34", 35},
      {u"12345678901234567890123456789012355", "1.234567890123456789012345678901236E34", 35},
      {u"123456789012345678901234567890123450001", "1.234567890123456789012345678901235E38", 39},
      {u"1.2345678901234567890123456789012345", "1.234567890123456789012345678901234", 36},
      {u"9999999999999999999999999999999999.5", "1E34", 36},
      {u"1" + std::u16string(6144, u'0'), "1E6144", 6145},
      {u"1" + std::u16string(6145, u'0'), "", 6146},
      {u"9.9999999999999999999999999999999995E6144", "", 41},
      {u"0." + std::u16string(6175, u'0') + u"1", "1E-6176", 6178},
      {u"0." + std::u16string(6176, u'0') + u"1", "0", 6179},
      {u"0." + std::u16string(6175, u'0') + u"5", "5E-6176", 6178},
      {u"0." + std::u16string(6176, u'0') + u"5", "0", 6179},
      {u"0." + std::u16string(6176, u'0') + u"51", "1E-6176", 6180},
      {u"1E999999999999999999999999", "", 26},
      {u"1E-999999999999999999999999", "0", 27},
      {u"0E999999999999999999999999", "0", 26},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE("text: " + Escape(c.text));
    const Decimal read = TextToNumber(c.text);
    if (c.value.empty()) {
      EXPECT_TRUE(read.beyondRange()) << ValueText(read);
    } else {
      EXPECT_TRUE(SameValue(read, DecimalOf(c.value)))
          << "got " << ValueText(read) << ", want " << c.value;
    }
    const bool negative = !c.text.empty() && c.text[0] == u'-';
    EXPECT_EQ(ReadNumber(c.text.data() + negative, c.text.data() + c.text.size()).length, c.length);
  }
}

// The parts a number's text reads as, its coefficient exactly as written (trailing zeros too) and
// its exponent, across the 19th and 20th significant digits, where the coefficient outgrows 64
// bits, with leading zeros, which do not count, before them.
TEST(ReadNumber, KeepsEveryDigitOfTheCoefficientPastSixtyFourBits) {
  struct PartsCase {
    std::u16string text;
    std::string coefficient;
    int exponent;
  };
  const PartsCase cases[] = {
      {u"5.00", "500", -2},
      {u"9999999999999999999", "9999999999999999999", 0},
      {u"18446744073709551615", "18446744073709551615", 0},
      {u"18446744073709551616", "18446744073709551616", 0},
      {u"99999999999999999999", "99999999999999999999", 0},
      {u"1234567890123456789.5", "12345678901234567895", -1},
      {u"123456789.01234567890", "12345678901234567890", -11},
      {u"0000000000000000000001.5", "15", -1},
      {u"0.0000000000000000000012345678901234567890", "12345678901234567890", -40},
      {u"9999999999999999999999999999999999", "9999999999999999999999999999999999", 0},
      {u"1.8446744073709551616E3", "18446744073709551616", -16},
  };
  for (const PartsCase& c : cases) {
    SCOPED_TRACE("text: " + Escape(c.text));
    const Decimal::Parts parts = TextToNumber(c.text).parts();
    EXPECT_EQ(CoefficientDigits(parts.coefficient), c.coefficient);
    EXPECT_EQ(parts.exponent, c.exponent);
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
    EXPECT_TRUE(TextToNumber(u"12.5") == DecimalOf("12.5"));
    EXPECT_TRUE(TextToNumber(u"12,5") == Decimal(12));
    EXPECT_EQ(DisplayText(DecimalOf("0.1") + DecimalOf("0.2"), false), u" 0.3");
    EXPECT_EQ(DisplayText(DecimalOf("1234.5E-3"), false), u" 1.2345");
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
