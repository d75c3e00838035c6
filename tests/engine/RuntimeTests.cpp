/*
 * Checks the helpers that turn text into numbers, values into display text, doubles into singles
 * and a pasted text into separate entries. Most tests walk a table and name the failing row
 * through a trace or message. The tests share no data, but one changes the process-wide locale and
 * must put it back before the next runs.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>

#include "runtime/NumberText.h"
#include "runtime/Text.h"
#include "tests/support/Support.h"

namespace numora::testing {
namespace {

struct NumberCase {
  std::u16string text;
  double value;
  // Only too large a number sets this: 400 nines give HUGE_VAL and true, while a 1 after 400
  // decimal zeros sinks to 0 and leaves it false.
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
      {std::u16string(400, u'9'), HUGE_VAL, true},
      {u"0." + std::u16string(400, u'0') + u"1", 0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE("text: " + Escape(c.text));
    const ParsedNumber parsed = TextToNumber(c.text);
    // The comparison is exact, except that -0.0 equals 0.0, so the sign of a zero result goes
    // unchecked.
    EXPECT_EQ(parsed.value, c.value);
    EXPECT_EQ(parsed.overflow, c.overflow);
  }
}

TEST(TextToNumber, IgnoresTheUserLocale) {
  // A decimal-comma locale, where one is installed, changes nothing.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied because later setlocale calls may overwrite the string the pointer refers to.
  const std::string saved = previous ? previous : "C";
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C"}) {
    // A null return leaves the locale as it was, so a name that isn't installed is skipped; "C"
    // always exists, so the checks run at least once.
    if (!std::setlocale(LC_ALL, name))
      continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(TextToNumber(u"12.5").value, 12.5);
    EXPECT_EQ(TextToNumber(u"12,5").value, 12);
    EXPECT_EQ(DisplayText(Value{0.1f + 0.2f}), u" 0.3");
  }
  std::setlocale(LC_ALL, saved.c_str());
}

struct DisplayCase {
  std::string name;
  // The held type decides the digits shown: a single rounds to seven, so 16777216.0f gives
  // 1.677722E+07, while a double keeps up to fifteen and shows 16777217 whole.
  Value value;
  std::u16string text;
};

TEST(DisplayText, CalculatorNumberFormat) {
  const DisplayCase cases[] = {
      {"SingleWhole", 25.0f, u" 25"},
      {"SingleSum", 0.1f + 0.2f, u" 0.3"},
      {"DoubleSine", 0.4999996169872557, u" 0.499999616987256"},
      {"DoubleRoot", 1.4142135623730951, u" 1.4142135623731"},
      {"DoubleHuge", 1e39, u" 1E+39"},
      {"SingleRounded", 16777216.0f, u" 1.677722E+07"},
      {"DoubleWhole", 16777217.0, u" 16777217"},
      {"SingleNegative", -2.0f, u"-2"},
      {"SingleMinusZero", -0.0f, u" 0"},
      {"DoubleMinusZero", -0.0, u" 0"},
      {"IntegerOne", std::int16_t{1}, u" 1"},
      {"IntegerNegative", std::int16_t{-5}, u"-5"},
      {"IntegerLowest", std::int16_t{-32768}, u"-32768"},
      {"DoubleSmallExponent", 0.00001, u" 1E-05"},
      {"DoubleFourPlaces", 0.0001, u" 0.0001"},
      {"DoubleFifteenDigits", 123456789012345.0, u" 123456789012345"},
      {"DoubleSixteenDigits", 1234567890123456.0, u" 1.23456789012346E+15"},
      {"SingleSevenDigits", 1234567.0f, u" 1234567"},
      {"SingleEightDigits", 12345678.0f, u" 1.234568E+07"},
      {"SingleTenth", 0.1f, u" 0.1"},
      {"DoubleNegativeFraction", -0.5, u"-0.5"},
      {"Empty", Value{}, u""},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DisplayText(c.value), c.text);
  }
}

TEST(ToSingle, RoundsToNearestAndRefusesWhatIsBeyondTheRange) {
  EXPECT_EQ(ToSingle(0.1), 0.1f);
  // Singles are 2 apart from 2^24 on, so 16777217 lies midway between 16777216 and 16777218, and
  // the tie goes to the even neighbour.
  EXPECT_EQ(ToSingle(16777217.0), 16777216.0f);
  EXPECT_EQ(ToSingle(3.4028235e38), FLT_MAX);
  EXPECT_EQ(ToSingle(-3.4028235e38), -FLT_MAX);
  // Just below the halfway point to 2^128 still rounds to the largest single.
  EXPECT_EQ(ToSingle(std::nextafter(0x1.ffffffp+127, 0.0)), FLT_MAX);
  // Exactly halfway between FLT_MAX and 2^128, the tie rounds up and out of range, so there is no
  // result.
  EXPECT_EQ(ToSingle(0x1.ffffffp+127), std::nullopt);
  EXPECT_EQ(ToSingle(1e39), std::nullopt);
  EXPECT_EQ(ToSingle(-1e39), std::nullopt);
  EXPECT_EQ(ToSingle(HUGE_VAL), std::nullopt);
  // Too small is not refused as too large is: it becomes zero.
  EXPECT_EQ(ToSingle(1e-50), 0.0f);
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
  // Empty and blank-only lines are dropped, yet a text with nothing else still gives one empty
  // entry. Blanks around a kept entry stay.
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
      {u"1\t2", {u"1\t2"}},
      // Beside the line breaks, but none.
      {u"1\v2\f3\u2027"
       u"4\u202A"
       u"5\u3028",
       {u"1\v2\f3\u2027"
        u"4\u202A"
        u"5\u3028"}},
  };
  // The form that fills a kept vector gives the same, whatever the vector held before.
  std::vector<std::u16string_view> kept{u"left", u"over", u"from", u"before"};
  for (const LinesCase& c : cases) {
    const std::vector<std::u16string_view> lines = EntryLines(c.text);
    EXPECT_EQ(std::vector<std::u16string>(lines.begin(), lines.end()), c.lines) << TestName(c.text);
    // The vector is carried from case to case, so a shorter result must also remove what the
    // previous one left.
    EntryLines(c.text, kept);
    EXPECT_EQ(kept, lines) << TestName(c.text);
  }
}

}  // namespace
}  // namespace numora::testing
