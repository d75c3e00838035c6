// Every 16-bit code unit, alone and beside digits, goes straight to Parse and gets a defined
// report: lone surrogates, NUL, tab, CR and LF included, since only the window strips line breaks.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Support.h"

namespace numora::limits {
namespace {

using I = std::int16_t;

// What a code unit is to the calculator.
enum class Kind {
  Blank,
  Digit,
  Point,
  Comma,
  Letter,
  Open,
  Close,
  Plus,
  Minus,
  Times,
  Over,
  Power,
  Other
};

Kind KindOf(char16_t c) {
  if (c >= u'0' && c <= u'9')
    return Kind::Digit;
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
    return Kind::Letter;
  switch (c) {
    case u' ':
      return Kind::Blank;
    case u'.':
      return Kind::Point;
    case u',':
      return Kind::Comma;
    case u'(':
      return Kind::Open;
    case u')':
      return Kind::Close;
    case u'+':
      return Kind::Plus;
    case u'-':
      return Kind::Minus;
    case u'*':
      return Kind::Times;
    case u'/':
      return Kind::Over;
    case u'^':
      return Kind::Power;
    default:
      return Kind::Other;
  }
}

// The token class of a code unit that is not a blank.
char16_t ClassOf(Kind kind) {
  if (kind == Kind::Digit || kind == Kind::Point || kind == Kind::Comma)
    return u'N';
  return kind == Kind::Letter ? u'L' : u'S';
}

int DigitOf(char16_t c) {
  return c - u'0';
}

std::u16string Unit(char16_t c) {
  return std::u16string(1, c);
}

Outcome Accepted(std::u16string text, Value value, std::vector<Token> tokens) {
  return {std::move(text), value, {}, std::move(tokens), 1};
}

Outcome Faulty(std::u16string text, std::vector<Row> rows, std::vector<Token> tokens) {
  return {std::move(text), I{1}, std::move(rows), std::move(tokens), 1};
}

// A number holding a comma is not read: one row without offending text, no value, and the entry
// comes back blank-stripped.
Outcome CommaInNumber(std::u16string text, std::vector<Token> tokens) {
  return {std::move(text), Value{}, {{u"02", kInvalidNumber, u""}}, std::move(tokens), 1};
}

std::vector<Row> Rows(int times, const std::u16string& code, const std::u16string& message,
                      const std::u16string& text) {
  return std::vector<Row>(times, Row{code, message, text});
}

// c alone: a digit is its value, a point reads 0, a comma is an invalid number, a blank is the
// empty entry, and any other code unit is a lone name or symbol.
Outcome Alone(char16_t c) {
  const Kind kind = KindOf(c);
  switch (kind) {
    case Kind::Blank:
      return {u"", Value{}, Rows(1, u"00", kBadExpression, u""), {}, 1};
    case Kind::Digit:
      return Accepted(Unit(c), double(DigitOf(c)), {{u'N', Unit(c)}});
    case Kind::Point:
      return Accepted(Unit(c), 0.0, {{u'N', Unit(c)}});
    case Kind::Comma:
      return CommaInNumber(Unit(c), {{u'N', Unit(c)}});
    default:
      return Faulty(Unit(c), Rows(1, u"01", kNotDefined, Unit(c)), {{ClassOf(kind), Unit(c)}});
  }
}

// 1c2: number characters join the number, an operator combines 1 and 2, a closing bracket puts
// the depth below 0 in three scans, anything else leaves three tokens that fit no form.
Outcome Between(char16_t c) {
  const Kind kind = KindOf(c);
  const std::u16string entry = u"1" + Unit(c) + u"2";
  const std::vector<Token> three = {{u'N', u"1"}, {ClassOf(kind), Unit(c)}, {u'N', u"2"}};
  switch (kind) {
    case Kind::Blank:
      return Accepted(u"12", 12.0, {{u'N', u"12"}});
    case Kind::Digit:
      return Accepted(entry, 102.0 + 10 * DigitOf(c), {{u'N', entry}});
    case Kind::Point:
      return Accepted(entry, 1.2, {{u'N', entry}});
    case Kind::Comma:
      return CommaInNumber(entry, {{u'N', entry}});
    case Kind::Plus:
      return Accepted(u"1 + 2", 3.0f, three);
    case Kind::Minus:
      return Accepted(u"1 - 2", -1.0f, three);
    case Kind::Times:
      return Accepted(entry, 2.0f, three);
    case Kind::Over:
      return Accepted(entry, 0.5f, three);
    case Kind::Power:
      return Accepted(entry, 1.0, three);
    case Kind::Close:
      return Faulty(u"2", Rows(3, u"02", kBadParentheses, entry), three);
    default:
      return Faulty(u"2", Rows(1, u"00", kBadExpression, entry), three);
  }
}

// c1: a leading operator or bracket never splits; a closing bracket is below depth 0 at once.
Outcome Before(char16_t c) {
  const Kind kind = KindOf(c);
  const std::u16string entry = Unit(c) + u"1";
  const std::vector<Token> two = {{ClassOf(kind), Unit(c)}, {u'N', u"1"}};
  switch (kind) {
    case Kind::Blank:
      return Accepted(u"1", 1.0, {{u'N', u"1"}});
    case Kind::Digit:
      return Accepted(entry, 10.0 * DigitOf(c) + 1, {{u'N', entry}});
    case Kind::Point:
      return Accepted(entry, 0.1, {{u'N', entry}});
    case Kind::Comma:
      return CommaInNumber(entry, {{u'N', entry}});
    case Kind::Close:
      return Faulty(u"1", Rows(3, u"02", kBadParentheses, entry), two);
    default:
      return Faulty(u"1", Rows(1, u"00", kBadExpression, entry), two);
  }
}

// 1c: a trailing operator or bracket is never examined.
Outcome After(char16_t c) {
  const Kind kind = KindOf(c);
  const std::u16string entry = u"1" + Unit(c);
  switch (kind) {
    case Kind::Blank:
      return Accepted(u"1", 1.0, {{u'N', u"1"}});
    case Kind::Digit:
      return Accepted(entry, 10.0 + DigitOf(c), {{u'N', entry}});
    case Kind::Point:
      return Accepted(entry, 1.0, {{u'N', entry}});
    case Kind::Comma:
      return CommaInNumber(entry, {{u'N', entry}});
    default:
      return Faulty(Unit(c), Rows(1, u"00", kBadExpression, entry),
                    {{u'N', u"1"}, {ClassOf(kind), Unit(c)}});
  }
}

struct Context {
  const char* name;
  std::u16string (*entry)(char16_t);
  Outcome (*expected)(char16_t);
};

const Context kContexts[] = {
    {"Alone", [](char16_t c) { return Unit(c); }, Alone},
    {"Between1And2", [](char16_t c) { return u"1" + Unit(c) + u"2"; }, Between},
    {"Before1", [](char16_t c) { return Unit(c) + u"1"; }, Before},
    {"After1", [](char16_t c) { return u"1" + Unit(c); }, After},
};

void PrintTo(const Context& c, std::ostream* os) {
  *os << c.name;
}

class EveryCodeUnit : public ::testing::TestWithParam<Context> {};

// One parser takes all 65,536 entries in turn, as a long session would.
TEST_P(EveryCodeUnit, GetsItsDefinedReport) {
  KeptListing listing;
  MathParser parser(&listing);
  int failures = 0;
  for (std::uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
    const auto c = static_cast<char16_t>(unit);
    const std::u16string entry = GetParam().entry(c);
    const std::string differences =
        Differences(Enter(parser, listing, entry), GetParam().expected(c));
    if (!differences.empty() && ++failures <= 10) {
      ADD_FAILURE() << "entry " << Escape(entry) << " (" << CodeUnitName(c) << "):" << differences;
    }
  }
  EXPECT_EQ(failures, 0) << "code units whose entry got another report";
}

INSTANTIATE_TEST_SUITE_P(Contexts, EveryCodeUnit, ::testing::ValuesIn(kContexts),
                         [](const auto& info) { return std::string(info.param.name); });

struct NamedEntry {
  const char* name;
  std::u16string entry;
  Outcome expected;
};

// Line breaks, tabs, surrogates and look-alikes of letters and blanks among other tokens: each
// code unit stays one symbol token of its own, and only U+0020 is removed.
const NamedEntry kMixed[] = {
    {"TabIsNoBlank", u"1\t2",
     Faulty(u"2", Rows(1, u"00", kBadExpression, u"1\t2"),
            {{u'N', u"1"}, {u'S', u"\t"}, {u'N', u"2"}})},
    {"CrLfBetweenDigits", u"1\r\n2",
     Faulty(u"2", Rows(1, u"00", kBadExpression, u"1\r\n2"),
            {{u'N', u"1"}, {u'S', u"\r"}, {u'S', u"\n"}, {u'N', u"2"}})},
    {"TabsAroundSum",
     u"\t1+2\t",
     {u"\t",
      2.0f,
      {{u"00", kBadExpression, u"\t1"}, {u"00", kBadExpression, u"2\t"}},
      {{u'S', u"\t"}, {u'N', u"1"}, {u'S', u"+"}, {u'N', u"2"}, {u'S', u"\t"}},
      1}},
    {"NulInsideSum",
     std::u16string(u"1+\0+2", 5),
     {u"2",
      4.0f,
      {{u"01", kNotDefined, std::u16string(1, u'\0')}},
      {{u'N', u"1"}, {u'S', u"+"}, {u'S', std::u16string(1, u'\0')}, {u'S', u"+"}, {u'N', u"2"}},
      1}},
    {"SurrogatePair", u"\xD835\xDFD9",
     Faulty(u"\xDFD9", Rows(1, u"00", kBadExpression, u"\xD835\xDFD9"),
            {{u'S', u"\xD835"}, {u'S', u"\xDFD9"}})},
    {"SurrogatePairAfterSum",
     u"2+\xD835\xDFD9",
     {u"\xDFD9",
      3.0f,
      {{u"00", kBadExpression, u"\xD835\xDFD9"}},
      {{u'N', u"2"}, {u'S', u"+"}, {u'S', u"\xD835"}, {u'S', u"\xDFD9"}},
      1}},
    {"LoneLowSurrogateAsOperand",
     u"2*\xDC00",
     {u"\xDC00",
      2.0f,
      {{u"01", kNotDefined, u"\xDC00"}},
      {{u'N', u"2"}, {u'S', u"*"}, {u'S', u"\xDC00"}},
      1}},
    {"NonBreakingSpaceIsNoBlank",
     u"1\xA0+2",
     {u"2",
      3.0f,
      {{u"00", kBadExpression, u"1\xA0"}},
      {{u'N', u"1"}, {u'S', u"\xA0"}, {u'S', u"+"}, {u'N', u"2"}},
      1}},
    {"FullwidthLetterIsNoLetter", u"\xFF53in(30)",
     Faulty(u")", Rows(1, u"00", kBadExpression, u"\xFF53in(30)"),
            {{u'S', u"\xFF53"}, {u'L', u"in"}, {u'S', u"("}, {u'N', u"30"}, {u'S', u")"}})},
    {"KelvinSignIsNoLetter", u"\x212A",
     Faulty(u"\x212A", Rows(1, u"01", kNotDefined, u"\x212A"), {{u'S', u"\x212A"}})},
    {"FullwidthDigitIsNoDigit",
     u"2+\xFF11",
     {u"\xFF11",
      3.0f,
      {{u"01", kNotDefined, u"\xFF11"}},
      {{u'N', u"2"}, {u'S', u"+"}, {u'S', u"\xFF11"}},
      1}},
};

void PrintTo(const NamedEntry& c, std::ostream* os) {
  *os << c.name;
}

class MixedCodeUnits : public ::testing::TestWithParam<NamedEntry> {};

TEST_P(MixedCodeUnits, EachStaysASymbolToken) {
  KeptListing listing;
  MathParser parser(&listing);
  const NamedEntry& c = GetParam();
  EXPECT_EQ(Differences(Enter(parser, listing, c.entry), c.expected), "")
      << "entry " << Escape(c.entry);
}

INSTANTIATE_TEST_SUITE_P(Entries, MixedCodeUnits, ::testing::ValuesIn(kMixed),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace numora::limits
