#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/MathParser.h"
#include "runtime/Text.h"
#include "runtime/Value.h"

namespace numora::test {

// One listed token, kept past the call.
struct KeptToken {
  TokenClass cls;
  std::u16string text;
  bool operator==(const KeptToken&) const = default;
};

// The token classes by the letters the listing shows, for tables of tokens.
inline constexpr TokenClass kName = TokenClass::Name;
inline constexpr TokenClass kNumber = TokenClass::Number;
inline constexpr TokenClass kSymbol = TokenClass::Symbol;

// A token listing that keeps the tokens it was last shown, their listing text, and how often it
// was shown.
class KeptListing final : public TokenListing {
 public:
  void Show(std::span<const ListedToken> tokens) override;

  int shows = 0;
  std::vector<KeptToken> tokens;
  std::u16string formatted;
};

// Both without a value, or both the same number with the same sign (5.00 is 5).
bool SameValue(const Value& a, const Value& b);

// The decimal a number's text reads as ("0.5", "-1E-7"), for tables of values.
Decimal DecimalOf(std::string_view text);

// A value as a table of cases writes it: no value, a value, or a double literal, which stands for
// the decimal of its shortest digits (1.2 is the decimal 1.2, 0.5f is 0.5), as a user would type
// it.
struct TableValue : Value {
  TableValue() = default;
  TableValue(const Value& value) : Value(value) {}
  TableValue(Decimal value) : Value(value) {}
  TableValue(double literal);
};

// A value for a failure message: all its digits, as JSON writes them, or "no value".
std::string ValueText(const Value& value);

// A number as hexadecimal digits, at least `width` of them.
std::string Hex(std::uint32_t value, int width = 4);

// A number as decimal digits.
std::string DigitsOf(std::size_t value);

// A coefficient's decimal digits, written a digit at a time by the test itself; "" for 0.
std::string CoefficientDigits(Uint128 coefficient);

// A piece of text repeated.
std::u16string Repeated(std::u16string_view piece, std::size_t times);
std::string Repeated(std::string_view piece, std::size_t times);

// A long text of a table's row, made when a test first reads it and shared by every copy of the
// row: GoogleTest copies each row of a table several times as it registers the table, in every
// test process, whichever of its tests runs. Given a text, or a function that makes it.
template <typename Text>
class SharedText {
 public:
  SharedText(Text text) : made_(std::make_shared<Made>()) { made_->text = std::move(text); }
  SharedText(const typename Text::value_type* text) : SharedText(Text(text)) {}
  template <typename Make>
    requires std::is_invocable_r_v<Text, Make>
  SharedText(Make make) : made_(std::make_shared<Made>()) {
    made_->make = std::move(make);
  }
  const Text& operator*() const {
    if (!made_->text) {
      made_->text = made_->make();
    }
    return *made_->text;
  }
  const Text* operator->() const { return &**this; }

 private:
  struct Made {
    std::function<Text()> make;
    std::optional<Text> text;
  };
  std::shared_ptr<Made> made_;
};

// The longest name TestName gives, so that a row's whole test name, with its table's and test's
// names before it, stays within 120 characters.
inline constexpr std::size_t kLongestEntryName = 72;

// A test name spelled from an entry: letters and digits stay, symbols are spelled out ("Open",
// "Plus", ...), any other code unit is written in hex ("x0A"); "Empty" for an entry that leaves
// nothing. A name longer than kLongestEntryName is the entry's shape and length instead: a piece
// of up to eight code units repeated over more than eight is spelled once with its count, and
// what is still too long keeps its start and end ("1_Plus_Repeated16382_11_Length32766",
// "1_0_Repeated6144_Length6145", "1_Plus_2_Times_3_Plus_4_etc_Over_7_Length900"). Two long entries
// alike in shape, start, end and length get the same name, which GoogleTest refuses when the table
// is registered.
std::string TestName(std::u16string_view entry);

// One error row as the report shows it: code, message, offending text, and how many times the
// fault was met.
struct Row {
  std::u16string code;
  std::u16string message;
  std::u16string text;
  std::uint32_t count = 1;
  bool operator==(const Row&) const = default;
};

// The rows of each fault, by name, with their codes and messages as the report spells them.
Row BadExpression(std::u16string text);
Row NotDefined(std::u16string text);
Row BadParentheses(std::u16string text);
Row InvalidNumber(std::u16string text);
Row DivideByZero(std::u16string text);
Row Overflow(std::u16string text);
Row InvalidPower(std::u16string text);
Row TooLong();
Row TooManyErrors();
Row InvalidArgument(std::u16string text);

std::vector<Row> Rows(const ErrorList& errors);
// The one row of a fault met `times` times.
std::vector<Row> Met(Row row, std::uint32_t times);
// Faults as met, one row each, as the report lists them: each distinct row once, in the order
// first met, with how many times it was met.
std::vector<Row> Collapsed(const std::vector<Row>& met);
std::vector<Row> operator+(std::vector<Row> a, const std::vector<Row>& b);
std::ostream& operator<<(std::ostream& os, const Row& row);

// The whole report of an outcome as one text, lines ended by `newline` (CR LF, as the output box
// holds them).
std::u16string Report(const Outcome& outcome, std::string_view newline = "\r\n");

// A text with every ASCII letter in lower case.
std::u16string LowerCase(std::u16string_view text);
using numora::LowerCase;

// One entry through a parser: a copy of its outcome.
Outcome Enter(MathParser& parser, std::u16string_view entry);
Outcome Enter(std::u16string_view entry);

// The steps view of an entry through a parser: its lines joined by LF, each step line after "= ".
std::u16string StepsText(MathParser& parser, std::u16string_view entry);
std::u16string StepsText(std::u16string_view entry);

// Lines joined by LF.
std::u16string JoinedLines(std::initializer_list<std::u16string_view> lines);

// Everything an entry leaves behind that a user sees: text, value, rows, and the listing with
// how often it was shown.
struct Seen {
  std::u16string text;
  TableValue value;
  std::vector<Row> rows;
  std::vector<KeptToken> tokens;
  int shows = 0;
};

// Runs one entry through `parser`, whose listing must be `listing`, and gathers what it left.
Seen EnterSeen(MathParser& parser, KeptListing& listing, std::u16string_view entry);

// What differs between what an entry left and what was expected, as readable text; empty when
// nothing.
std::string Differences(const Seen& got, const Seen& want);

// A text as one line of printable ASCII inside double quotes: printable characters stay, a
// backslash and a quote are escaped, every other code unit is written \uXXXX. A code unit
// repeated more than eight times in a row is written once with its count, {x16000}, so that a
// long entry stays readable.
std::string Escape(std::u16string_view text);

// How a child process ended: its exit status, or 128 + the signal that ended it; `timedOut` when
// it was still running once the wait's limit had passed, and was killed.
struct ChildEnd {
  int status = -1;
  bool timedOut = false;
};

// Waits for the child `pid` to end, at most `limit`; a child still running then is killed with
// SIGKILL and reaped, so that a test that would hang fails instead.
ChildEnd WaitForChild(int pid, std::chrono::milliseconds limit);

}  // namespace numora::test
