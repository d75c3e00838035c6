// Every 16-bit code unit, alone and beside digits, goes straight to Parse and gets a defined
// report: lone surrogates, NUL, tab, CR and LF included, since only the window strips line breaks.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Support.h"

namespace numora::test {
namespace {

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
  Equals,
  Other
};

Kind KindOf(char16_t c) {
  if (c >= u'0' && c <= u'9')
    return Kind::Digit;
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
    return Kind::Letter;
  switch (c) {
    case u' ':
    case u'\t':
    case u'\u00A0':
    case u'\u2009':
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
    case u'\u2212':
      return Kind::Minus;
    case u'*':
    case u'\u00D7':
    case u'\u22C5':
      return Kind::Times;
    case u'/':
    case u'\u00F7':
      return Kind::Over;
    case u'^':
      return Kind::Power;
    case u'=':
      return Kind::Equals;
    default:
      return Kind::Other;
  }
}

// The token class of a code unit that is not a blank.
TokenClass ClassOf(Kind kind) {
  if (kind == Kind::Digit || kind == Kind::Point || kind == Kind::Comma)
    return kNumber;
  return kind == Kind::Letter ? kName : kSymbol;
}

int DigitOf(char16_t c) {
  return c - u'0';
}

// A code unit as the listing and the reports show it: an operator set as in print as its ASCII
// character.
std::u16string Unit(char16_t c) {
  switch (KindOf(c)) {
    case Kind::Times:
      return u"*";
    case Kind::Over:
      return u"/";
    case Kind::Minus:
      return u"-";
    default:
      return std::u16string(1, c);
  }
}

// A code unit as typed.
std::u16string Typed(char16_t c) {
  return std::u16string(1, c);
}

Seen Accepted(std::u16string text, TableValue value, std::vector<KeptToken> tokens) {
  return {std::move(text), value, {}, std::move(tokens), 1};
}

// Faults found while evaluating: no text, and the faulty whole counts as 1.
Seen Faulty(std::vector<Row> rows, std::vector<KeptToken> tokens) {
  return {u"", 1.0, std::move(rows), std::move(tokens), 1};
}

// A number holding a comma is not read: one row naming the number, and no value.
Seen CommaInNumber(std::vector<KeptToken> tokens) {
  std::u16string number = tokens.front().text;
  return {u"", Value{}, {InvalidNumber(std::move(number))}, std::move(tokens), 1};
}

// c alone: a digit is its value, a point reads 0, a comma is an invalid number, a blank or "=" is
// the empty entry, "e" in either case is the constant, and any other code unit is a lone name or
// symbol.
Seen Alone(char16_t c) {
  const Kind kind = KindOf(c);
  if (c == u'e' || c == u'E')
    return Accepted(u"e", DecimalOf("2.718281828459045235360287471352662"), {{kName, Unit(c)}});
  switch (kind) {
    case Kind::Blank:
    case Kind::Equals:
      // A closing "=" is taken off, which leaves the empty entry.
      return {u"", Value{}, {BadExpression(u"")}, {}, 1};
    case Kind::Digit:
      return Accepted(Unit(c), double(DigitOf(c)), {{kNumber, Unit(c)}});
    case Kind::Point:
      return Accepted(Unit(c), 0.0, {{kNumber, Unit(c)}});
    case Kind::Comma:
      return CommaInNumber({{kNumber, Unit(c)}});
    default:
      return Faulty({NotDefined(Unit(c))}, {{ClassOf(kind), Unit(c)}});
  }
}

// 1c2: number characters join the number, and so does an exponent's "E" or "e" (1e2 is 100); an
// operator combines 1 and 2, a closing bracket puts the depth below 0 in three scans, anything
// else leaves three tokens that fit no form.
Seen Between(char16_t c) {
  const Kind kind = KindOf(c);
  const std::u16string entry = u"1" + Unit(c) + u"2";
  if (c == u'e' || c == u'E')
    return Accepted(entry, 100.0, {{kNumber, entry}});
  const std::vector<KeptToken> three = {{kNumber, u"1"}, {ClassOf(kind), Unit(c)}, {kNumber, u"2"}};
  switch (kind) {
    case Kind::Blank:
      return Accepted(u"12", 12.0, {{kNumber, u"12"}});
    case Kind::Digit:
      return Accepted(entry, 102.0 + 10 * DigitOf(c), {{kNumber, entry}});
    case Kind::Point:
      return Accepted(entry, 1.2, {{kNumber, entry}});
    case Kind::Comma:
      return CommaInNumber({{kNumber, entry}});
    case Kind::Plus:
      return Accepted(u"1 + 2", 3.0, three);
    case Kind::Minus:
      return Accepted(u"1 - 2", -1.0, three);
    case Kind::Times:
      return Accepted(entry, 2.0, three);
    case Kind::Over:
      return Accepted(entry, 0.5f, three);
    case Kind::Power:
      return Accepted(entry, 1.0, three);
    case Kind::Close:
      return Faulty(Met(BadParentheses(entry), 3), three);
    default:
      return Faulty({BadExpression(entry)}, three);
  }
}

// c1: a leading operator or bracket never splits, and a leading "+" or "-" is a sign; a closing
// bracket is below depth 0 at once.
Seen Before(char16_t c) {
  const Kind kind = KindOf(c);
  const std::u16string entry = Unit(c) + u"1";
  const std::vector<KeptToken> two = {{ClassOf(kind), Unit(c)}, {kNumber, u"1"}};
  switch (kind) {
    case Kind::Blank:
      return Accepted(u"1", 1.0, {{kNumber, u"1"}});
    case Kind::Digit:
      return Accepted(entry, 10.0 * DigitOf(c) + 1, {{kNumber, entry}});
    case Kind::Point:
      return Accepted(entry, 0.1, {{kNumber, entry}});
    case Kind::Comma:
      return CommaInNumber({{kNumber, entry}});
    case Kind::Plus:
      return Accepted(entry, 1.0, two);
    case Kind::Minus:
      return Accepted(entry, -1.0, two);
    case Kind::Close:
      return Faulty(Met(BadParentheses(entry), 3), two);
    default:
      return Faulty({BadExpression(entry)}, two);
  }
}

// 1c: a trailing operator or bracket is never examined, and a closing "=" asks for the value.
Seen After(char16_t c) {
  const Kind kind = KindOf(c);
  const std::u16string entry = u"1" + Unit(c);
  switch (kind) {
    case Kind::Blank:
    case Kind::Equals:
      return Accepted(u"1", 1.0, {{kNumber, u"1"}});
    case Kind::Digit:
      return Accepted(entry, 10.0 + DigitOf(c), {{kNumber, entry}});
    case Kind::Point:
      return Accepted(entry, 1.0, {{kNumber, entry}});
    case Kind::Comma:
      return CommaInNumber({{kNumber, entry}});
    default:
      return Faulty({BadExpression(entry)}, {{kNumber, u"1"}, {ClassOf(kind), Unit(c)}});
  }
}

struct Context {
  const char* name;
  std::u16string (*entry)(char16_t);
  Seen (*expected)(char16_t);
};

const Context kContexts[] = {
    {"Alone", [](char16_t c) { return Typed(c); }, Alone},
    {"Between1And2", [](char16_t c) { return u"1" + Typed(c) + u"2"; }, Between},
    {"Before1", [](char16_t c) { return Typed(c) + u"1"; }, Before},
    {"After1", [](char16_t c) { return u"1" + Typed(c); }, After},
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
        Differences(EnterSeen(parser, listing, entry), GetParam().expected(c));
    if (!differences.empty() && ++failures <= 10) {
      ADD_FAILURE() << "entry " << Escape(entry) << " (U+" << Hex(c) << "):" << differences;
    }
  }
  EXPECT_EQ(failures, 0) << "code units whose entry got another report";
}

INSTANTIATE_TEST_SUITE_P(Contexts, EveryCodeUnit, ::testing::ValuesIn(kContexts),
                         [](const auto& info) { return std::string(info.param.name); });

struct NamedEntry {
  const char* name;
  std::u16string entry;
  Seen expected;
};

// Faults found while evaluating, where the faulty parts leave a value other than 1.
Seen FaultyWith(TableValue value, std::vector<Row> rows, std::vector<KeptToken> tokens) {
  return {u"", value, std::move(rows), std::move(tokens), 1};
}

// Line breaks, surrogates and look-alikes of letters and digits among other tokens: each code
// unit stays one symbol token of its own; the blanks (a blank, a tab, a no-break space, a thin
// space) are removed.
const NamedEntry kMixed[] = {
    {"TabIsABlank", u"1\t2", Accepted(u"12", 12.0, {{kNumber, u"12"}})},
    {"CrLfBetweenDigits", u"1\r\n2",
     Faulty({BadExpression(u"1\r\n2")},
            {{kNumber, u"1"}, {kSymbol, u"\r"}, {kSymbol, u"\n"}, {kNumber, u"2"}})},
    {"TabsAroundSum", u"\t1+2\t",
     Accepted(u"1 + 2", 3.0, {{kNumber, u"1"}, {kSymbol, u"+"}, {kNumber, u"2"}})},
    {"NulInsideSum", std::u16string(u"1+\0+2", 5),
     FaultyWith(4.0, {NotDefined(std::u16string(1, u'\0'))},
                {{kNumber, u"1"},
                 {kSymbol, u"+"},
                 {kSymbol, std::u16string(1, u'\0')},
                 {kSymbol, u"+"},
                 {kNumber, u"2"}})},
    {"SurrogatePair", u"\xD835\xDFD9",
     Faulty({BadExpression(u"\xD835\xDFD9")}, {{kSymbol, u"\xD835"}, {kSymbol, u"\xDFD9"}})},
    {"SurrogatePairAfterSum", u"2+\xD835\xDFD9",
     FaultyWith(3.0, {BadExpression(u"\xD835\xDFD9")},
                {{kNumber, u"2"}, {kSymbol, u"+"}, {kSymbol, u"\xD835"}, {kSymbol, u"\xDFD9"}})},
    {"LoneLowSurrogateAsOperand", u"2*\xDC00",
     FaultyWith(2.0, {NotDefined(u"\xDC00")},
                {{kNumber, u"2"}, {kSymbol, u"*"}, {kSymbol, u"\xDC00"}})},
    {"NoBreakAndThinSpacesAreBlanks", u"1\xA0+\u20092",
     Accepted(u"1 + 2", 3.0, {{kNumber, u"1"}, {kSymbol, u"+"}, {kNumber, u"2"}})},
    {"FigureSpaceIsNoBlank", u"1\u2007+2",
     FaultyWith(3.0, {BadExpression(u"1\u2007")},
                {{kNumber, u"1"}, {kSymbol, u"\u2007"}, {kSymbol, u"+"}, {kNumber, u"2"}})},
    {"FullwidthLetterIsNoLetter", u"\xFF53in(30)",
     Faulty({BadExpression(u"\xFF53in(30)")}, {{kSymbol, u"\xFF53"},
                                               {kName, u"in"},
                                               {kSymbol, u"("},
                                               {kNumber, u"30"},
                                               {kSymbol, u")"}})},
    {"KelvinSignIsNoLetter", u"\x212A", Faulty({NotDefined(u"\x212A")}, {{kSymbol, u"\x212A"}})},
    {"FullwidthDigitIsNoDigit", u"2+\xFF11",
     FaultyWith(3.0, {NotDefined(u"\xFF11")},
                {{kNumber, u"2"}, {kSymbol, u"+"}, {kSymbol, u"\xFF11"}})},
};

void PrintTo(const NamedEntry& c, std::ostream* os) {
  *os << c.name;
}

class MixedCodeUnits : public ::testing::TestWithParam<NamedEntry> {};

TEST_P(MixedCodeUnits, EachStaysASymbolToken) {
  KeptListing listing;
  MathParser parser(&listing);
  const NamedEntry& c = GetParam();
  EXPECT_EQ(Differences(EnterSeen(parser, listing, c.entry), c.expected), "")
      << "entry " << Escape(c.entry);
}

INSTANTIATE_TEST_SUITE_P(Entries, MixedCodeUnits, ::testing::ValuesIn(kMixed),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace numora::test
