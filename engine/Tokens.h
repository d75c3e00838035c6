#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Private.h"
#include "engine/TokenListing.h"
#include "runtime/NumberText.h"
#include "runtime/Text.h"

namespace numora {

// What a token means to the operator scans: one of the five operators, a bracket, a sign, or
// nothing.
enum class Symbol : std::uint8_t {
  None,
  Plus,
  Minus,
  Times,
  Over,
  Power,
  Open,
  Close,
  Positive,  // a "+" that is a sign
  Negative,  // a "-" that is a sign
};

// Where an operator's scan splits a range: at the leftmost or the rightmost of its places at
// depth 0. Leftmost groups to the right (2^3^2 is 2^(3^2)), rightmost to the left (8-3-2 is
// (8-3)-2).
enum class SplitAt : std::uint8_t { Leftmost, Rightmost };

// What a position below depth 0 does to an operator's scan: each one it examines is a bracket
// fault of the range and the scan goes on (Counted), or the first one ends the scan and the range
// is a bracket fault, unless the scan split before it (Decides).
enum class BelowZero : std::uint8_t { Counted, Decides };

// One operator: its symbol and character, where its scan splits, how a bad bracket stops that
// scan, and how it meets signs.
//
// A "+" or "-" is a sign where a sign may stand: as the entry's first token, or after "(", an
// operator, a sign or a function name. A sign is never a split point. A range that starts with a
// sign and that no scan looser than the sign splits is the sign applied to the rest of the range:
// an operator that binds tighter than a sign splits only the sign's operand (-2^2 is -(2^2)).
struct OperatorRule {
  Symbol symbol;
  char16_t character;
  SplitAt splitAt;
  BelowZero belowZero;
  Symbol sign;           // what the character is where a sign may stand; None: never a sign
  bool tighterThanSign;  // its scan comes after a range's sign is applied
};

// The operators in the order their scans run, looser to tighter. Every scan, the tokenizer and
// the normalised text read them from here.
inline constexpr OperatorRule kOperators[] = {
    {Symbol::Plus, u'+', SplitAt::Leftmost, BelowZero::Counted, Symbol::Positive, false},
    {Symbol::Minus, u'-', SplitAt::Rightmost, BelowZero::Counted, Symbol::Negative, false},
    {Symbol::Times, u'*', SplitAt::Leftmost, BelowZero::Decides, Symbol::None, false},
    {Symbol::Over, u'/', SplitAt::Rightmost, BelowZero::Decides, Symbol::None, false},
    {Symbol::Power, u'^', SplitAt::Leftmost, BelowZero::Decides, Symbol::None, true},
};
inline constexpr int kOperatorCount = static_cast<int>(std::size(kOperators));

// The scans run in order, so the operators that bind tighter than a sign come last.
static_assert([] {
  bool tighter = false;
  for (const OperatorRule& rule : kOperators) {
    if (tighter && !rule.tighterThanSign)
      return false;
    tighter = rule.tighterThanSign;
  }
  return true;
}());

inline constexpr std::size_t kSymbolCount = static_cast<std::size_t>(Symbol::Negative) + 1;

// An operator's place in the scan order, -1 for brackets and nothing; looked up by symbol.
inline constexpr auto kOperatorIndexOf = [] {
  std::array<std::int8_t, kSymbolCount> index{};
  index.fill(-1);
  for (int i = 0; i < kOperatorCount; ++i)
    index[static_cast<std::size_t>(kOperators[i].symbol)] = static_cast<std::int8_t>(i);
  return index;
}();
constexpr int OperatorIndexOf(Symbol symbol) {
  return kOperatorIndexOf[static_cast<std::size_t>(symbol)];
}

// The symbol of a one-character symbol token's character.
constexpr Symbol SymbolOf(char16_t c) {
  switch (c) {
    case u'(':
      return Symbol::Open;
    case u')':
      return Symbol::Close;
    default:
      for (const OperatorRule& rule : kOperators) {
        if (rule.character == c)
          return rule.symbol;
      }
      return Symbol::None;
  }
}

// A "+" or "-" that is a sign.
constexpr bool IsSign(Symbol symbol) {
  return symbol == Symbol::Positive || symbol == Symbol::Negative;
}

// What an operator's character is where a sign may stand: its sign, or the operator itself when
// it is never a sign.
constexpr Symbol AsSign(Symbol symbol) {
  const int op = OperatorIndexOf(symbol);
  return op >= 0 && kOperators[op].sign != Symbol::None ? kOperators[op].sign : symbol;
}

// Whether a sign may stand after a token of this symbol: after "(", an operator or a sign.
constexpr bool SignMayFollow(Symbol symbol) {
  return symbol == Symbol::Open || OperatorIndexOf(symbol) >= 0 || IsSign(symbol);
}

// How a token changes the bracket depth: "(" raises it, ")" lowers it. Looked up by symbol: the
// scans' walks ask it of every position, and one load is cheaper there than two comparisons.
inline constexpr auto kDepthChange = [] {
  std::array<std::int8_t, kSymbolCount> change{};
  change[static_cast<std::size_t>(Symbol::Open)] = 1;
  change[static_cast<std::size_t>(Symbol::Close)] = -1;
  return change;
}();
constexpr int DepthChange(Symbol symbol) {
  return kDepthChange[static_cast<std::size_t>(symbol)];
}

// What a character of the entry is read as: an operator set as in print as its ASCII character
// ("×" and "⋅" as "*", "÷" as "/", "−" as "-"), any other character as itself.
constexpr char16_t ReadAs(char16_t c) {
  switch (c) {
    case u'\u00D7':
    case u'\u22C5':
      return u'*';
    case u'\u00F7':
      return u'/';
    case u'\u2212':
      return u'-';
    default:
      return c;
  }
}

// A letter of either case; its lower-case form is the code unit with bit 5 set.
constexpr bool IsLetter(char16_t c) {
  return static_cast<char16_t>((c | 0x20) - u'a') < 26;
}

// A character's class: letters are names, digits, "." and "," number characters, everything else
// a symbol. A token's characters are all of its class.
constexpr TokenClass ClassOfCharacter(char16_t c) {
  if (IsLetter(c))
    return TokenClass::Name;
  if (IsDigit(c) || c == u'.' || c == u',')
    return TokenClass::Number;
  return TokenClass::Symbol;
}

// How the tokenizer reads a character that starts a token: its class and, for a symbol, what the
// token means where no sign may stand and where one may (SymbolOf, AsSign), and whether a sign may
// follow it then (SignMayFollow); each pair is indexed by whether a sign may stand.
struct CharacterReading {
  TokenClass cls;
  Symbol symbol[2];
  bool signMayFollow[2];
};
constexpr CharacterReading ReadingOf(char16_t c) {
  const Symbol symbol = SymbolOf(c);
  const Symbol sign = AsSign(symbol);
  return {ClassOfCharacter(c), {symbol, sign}, {SignMayFollow(symbol), SignMayFollow(sign)}};
}

// The reading of a character (ReadingOf). An ASCII character's comes from a table made from
// ReadingOf when the program is built: one load in place of the tests of its class and the search
// of the operators, whose branches the tokenizer mispredicted on mixed entries: fewer
// instructions and mispredicted branches an entry (bench/README, figure 9, under callgrind).
inline constexpr auto kAsciiReadings = [] {
  std::array<CharacterReading, 0x80> table{};
  for (char16_t c = 0; c < table.size(); ++c)
    table[c] = ReadingOf(c);
  return table;
}();
constexpr CharacterReading ReadingAt(char16_t c) {
  return c < kAsciiReadings.size() ? kAsciiReadings[c] : ReadingOf(c);
}

// Whether a token's normalised text has a blank on each side: the operators "+" and "-" have,
// every other token (a sign among them) has not.
constexpr bool Spaced(Symbol symbol) {
  switch (symbol) {
    case Symbol::Plus:
    case Symbol::Minus:
      return true;
    default:
      return false;
  }
}

// A token's normalised text, as the normalised entry and the steps view show it: the token as it
// stands in the blank-stripped entry, with a blank on each side when Spaced. Written to `out`, an
// output iterator, which is returned past the text.
template <typename Out>
Out WriteNormalised(Symbol symbol, std::u16string_view text, Out out) {
  const bool spaced = Spaced(symbol);
  if (spaced)
    *out++ = u' ';
  for (const char16_t c : text)
    *out++ = c;
  if (spaced)
    *out++ = u' ';
  return out;
}

// The tokens of one entry. Tokens are numbered from 1; each is a slice of the blank-stripped
// entry, from where it starts to where the next one starts. The tables only grow, so a session
// of entries allocates once for its longest entry.
class Tokens {
 public:
  // Blanks are dropped and operators set as in print read as ASCII (ReadAs) as the entry is
  // read, and what remains splits into names (runs of letters, in either case), numbers (runs of
  // digits, "." and ",", which may end in an exponent as ReadNumber reads it: 1.5E+05) and
  // one-character symbols; a "+" or "-" where a sign may stand is a sign (OperatorRule). A point
  // after an exponent is a second decimal point. A number with a second decimal point ends the
  // splitting there: the number keeps the point only when it is the last character of the
  // blank-stripped entry. A number holding a comma is noted.
  void Tokenize(std::u16string_view text);
  // No entry: no tokens.
  void Clear();

  int count() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The blank-stripped entry, read to its end even after a second decimal point.
  std::u16string_view entry() const { return {entry_.data(), size_}; }
  // False when a number holds a second decimal point or a comma: the entry is not evaluated.
  bool numbersValid() const { return !secondPoint_ && !comma_; }
  // When the numbers are not valid, the first number holding a second decimal point or a comma,
  // with every number character of its run, as a slice of entry(): its start and length.
  std::uint32_t invalidStart() const { return invalidStart_; }
  std::uint32_t invalidLength() const { return invalidEnd_ - invalidStart_; }
  // The names evaluation called as functions count as written in lower case: they are put in
  // lower case in the entry, once, so that every text made from it after evaluation (the
  // normalised entry, offending texts, the steps view) shows them so.
  void LowerCaseNames(std::span<const int> names);
  // The entry as the report of an accepted one shows it: its tokens' normalised texts, joined.
  void WriteNormalised(std::u16string& out) const;

  // A token's class is that of its first character.
  [[gnu::always_inline]] TokenClass ClassOf(int k) const {
    return ClassOfCharacter(entry_[starts_[k]]);
  }
  std::u16string_view Text(int k) const {
    return {entry_.data() + starts_[k], starts_[k + 1] - starts_[k]};
  }
  // The value of number token k, read as it was split off (BeyondRange() beyond the range).
  Decimal Number(int k) const { return numbers_[k]; }
  // Whether number token k was read without rounding: it holds its value whole in 34 digits.
  bool ReadExactly(int k) const {
    return rounded_.empty() || !std::binary_search(rounded_.begin(), rounded_.end(), k);
  }
  // Where token k starts in the entry; Start(count() + 1) is where the last one ends.
  std::uint32_t Start(int k) const { return starts_[k]; }
  // What each token means to the scans, from index 1; index 0 is unused.
  std::span<const Symbol> symbols() const {
    return {symbols_.data(), static_cast<std::size_t>(count_) + 1};
  }

 private:
  // The normalised entry copies the entry's pieces this many code units at a time.
  static constexpr int kCopyBlock = 16;

  void MakeRoom(std::size_t length);
  void StripBlanks(std::u16string_view text);
  void NoteInvalidNumber(std::uint32_t start, std::uint32_t end);
  std::uint32_t NumberRunEnd(std::uint32_t i) const;

  std::vector<char16_t> entry_;  // the blank-stripped entry in its first size_ code units
  std::size_t size_ = 0;
  std::vector<std::uint32_t> starts_;
  std::vector<Decimal> numbers_;  // by token, the value of each number
  std::vector<int> rounded_;      // the number tokens whose value was rounded, in order
  std::vector<Symbol> symbols_;
  std::vector<std::int32_t> spaced_;  // the spaced tokens (Spaced), in their first spacedCount_
  int count_ = 0;
  int spacedCount_ = 0;
  bool secondPoint_ = false;
  bool comma_ = false;
  std::uint32_t invalidStart_ = 0;  // the first invalid number, when invalidEnd_ is not 0
  std::uint32_t invalidEnd_ = 0;
};

}  // namespace numora
