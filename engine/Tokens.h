#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Private.h"
#include "engine/TokenListing.h"
#include "runtime/NumberText.h"
#include "runtime/Text.h"

namespace numora {

// What a token means to the operator scans: one of the five operators, in the order they are
// scanned for, a bracket, or nothing.
enum class Symbol : std::uint8_t { None, Plus, Minus, Times, Over, Power, Open, Close };

// The scans rely on this order: the operators from Plus to Power in scan order, then the two
// brackets.
static_assert(static_cast<int>(Symbol::Minus) == static_cast<int>(Symbol::Plus) + 1 &&
              static_cast<int>(Symbol::Times) == static_cast<int>(Symbol::Plus) + 2 &&
              static_cast<int>(Symbol::Over) == static_cast<int>(Symbol::Plus) + 3 &&
              static_cast<int>(Symbol::Power) == static_cast<int>(Symbol::Plus) + 4 &&
              Symbol::Open > Symbol::Power && Symbol::Close > Symbol::Open);

// The symbol of a one-character symbol token's character.
constexpr Symbol SymbolOf(char16_t c) {
  switch (c) {
    case u'+':
      return Symbol::Plus;
    case u'-':
      return Symbol::Minus;
    case u'*':
      return Symbol::Times;
    case u'/':
      return Symbol::Over;
    case u'^':
      return Symbol::Power;
    case u'(':
      return Symbol::Open;
    case u')':
      return Symbol::Close;
    default:
      return Symbol::None;
  }
}

constexpr bool IsBracket(Symbol symbol) {
  return symbol >= Symbol::Open;
}

// An operator's place in the scan order ("+" 0 to "^" 4), -1 for brackets and nothing.
constexpr int OperatorIndexOf(Symbol symbol) {
  return symbol >= Symbol::Plus && symbol <= Symbol::Power
             ? static_cast<int>(symbol) - static_cast<int>(Symbol::Plus)
             : -1;
}

// The operator at a place of the scan order, 0 to 4.
constexpr Symbol OperatorAt(int index) {
  return static_cast<Symbol>(static_cast<int>(Symbol::Plus) + index);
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

// The tokens of one entry. Tokens are numbered from 1; each is a slice of the blank-stripped
// entry, from where it starts to where the next one starts. The tables only grow, so a session
// of entries allocates once for its longest entry.
class Tokens {
 public:
  // Blanks are dropped as the entry is read, and what remains splits into names (runs of
  // letters, in either case), numbers (runs of digits, "." and ",", which may end in an exponent
  // as ReadNumber reads it: 1.5E+05) and one-character symbols. A point after an exponent is a
  // second decimal point.
  // A number with a second decimal point ends the splitting there: the number keeps the point
  // only when it is the last character of the blank-stripped entry. A number holding a comma is
  // noted.
  void Tokenize(std::u16string_view text);
  // No entry: no tokens.
  void Clear();

  int count() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The blank-stripped entry, read to its end even after a second decimal point.
  std::u16string_view entry() const { return {entry_.data(), size_}; }
  // False when a number holds a second decimal point or a comma: the entry is not evaluated.
  bool numbersValid() const { return !secondPoint_ && !comma_; }
  // The entry as the report of an accepted one shows it: the blank-stripped entry with a blank on
  // each side of every "+" and "-", and every letter of a name in lower case, since every name of
  // an accepted entry was called as a function. Written as the entry is split.
  std::u16string_view normalised() const { return {normalised_.data(), normalisedSize_}; }

  // A token's class is that of its first character.
  TokenClass ClassOf(int k) const { return ClassOfCharacter(entry_[starts_[k]]); }
  std::u16string_view Text(int k) const {
    return {entry_.data() + starts_[k], starts_[k + 1] - starts_[k]};
  }
  // The value of number token k, read as it was split off (BeyondRange() beyond the range).
  Decimal Number(int k) const { return numbers_[k]; }
  // Where token k starts in the entry; Start(count() + 1) is where the last one ends.
  std::uint32_t Start(int k) const { return starts_[k]; }
  // What each token means to the scans, from index 1; index 0 is unused.
  std::span<const Symbol> symbols() const {
    return {symbols_.data(), static_cast<std::size_t>(count_) + 1};
  }

 private:
  void MakeRoom(std::size_t length);
  void StripBlanks(std::u16string_view text);

  std::vector<char16_t> entry_;  // the blank-stripped entry in its first size_ code units
  std::size_t size_ = 0;
  std::vector<char16_t> normalised_;  // the normalised entry in its first normalisedSize_
  std::size_t normalisedSize_ = 0;
  std::vector<std::uint32_t> starts_;
  std::vector<Decimal> numbers_;  // by token, the value of each number
  std::vector<Symbol> symbols_;
  int count_ = 0;
  bool secondPoint_ = false;
  bool comma_ = false;
};

}  // namespace numora
