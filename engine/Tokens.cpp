#include "engine/Tokens.h"

#include <algorithm>
#include <array>

#include "runtime/Text.h"

namespace numora {

namespace {

// A letter of either case; its lower-case form is the code unit with bit 5 set.
constexpr bool IsLetter(char16_t c) {
  return static_cast<char16_t>((c | 0x20) - u'a') < 26;
}

// A character's class: letters are names, digits, "." and "," number characters, everything else
// a symbol. A number's characters are told apart again as it runs, in Tokenize.
constexpr TokenClass ClassOfCharacter(char16_t c) {
  if (IsLetter(c))
    return TokenClass::Name;
  if (IsDigit(c) || c == u'.' || c == u',')
    return TokenClass::Number;
  return TokenClass::Symbol;
}

// What the first character of a token makes it: its class and, for a symbol, what it means to
// the scans.
struct CharKind {
  TokenClass cls;
  Symbol symbol;
};

// The kinds of the ASCII characters, looked up; every other code unit is a symbol of no meaning.
constexpr auto kAsciiKinds = [] {
  std::array<CharKind, 128> kinds{};
  for (char16_t c = 0; c < 128; ++c) {
    const TokenClass cls = ClassOfCharacter(c);
    kinds[c] = {cls, cls == TokenClass::Symbol ? SymbolOf(c) : Symbol::None};
  }
  return kinds;
}();

constexpr CharKind KindOf(char16_t c) {
  return c < 128 ? kAsciiKinds[c] : CharKind{TokenClass::Symbol, Symbol::None};
}

}  // namespace

void Tokens::Clear() {
  size_ = 0;
  count_ = 0;
  normalisedSize_ = 0;
  secondPoint_ = false;
  comma_ = false;
}

// The tables have room for an entry of `length` code units: at most one token per character,
// after the unused row 0, and the end of the last one; in the normalised entry, three code units
// for a sign and one for any other character, and two more at the end for the blanks a symbol
// writes whether it keeps them or not.
void Tokens::MakeRoom(std::size_t length) {
  entry_.resize(length);
  starts_.resize(length + 2);
  symbols_.resize(length + 2);
  classes_.resize(length + 2);
  digits_.resize(length + 2);
  normalised_.resize(3 * length + 2);
}

// Blanks do not count: the entry is kept without them. Most entries hold none and are copied as
// they are, after one look for a blank that compiles to vector code.
void Tokens::StripBlanks(std::u16string_view text) {
  char16_t* const entry = entry_.data();
  unsigned blanks = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    blanks |= static_cast<unsigned>(text[i] == u' ');
  if (blanks == 0) {
    std::copy(text.begin(), text.end(), entry);
    size_ = text.size();
    return;
  }
  std::size_t size = 0;
  for (const char16_t c : text) {
    entry[size] = c;
    size += c != u' ';
  }
  size_ = size;
}

// One pass over the blank-stripped entry, a token at a time: a symbol is a token by itself, and a
// name or number runs on while the class stays the same. A number's digits are gathered as it
// runs, so that its value need not be read from its text again, and the normalised entry is
// written as the tokens go by.
void Tokens::Tokenize(std::u16string_view text) {
  if (starts_.size() < text.size() + 2)
    MakeRoom(text.size());
  StripBlanks(text);
  const auto size = static_cast<std::uint32_t>(size_);
  // Pointers held here, not the tables: a store through a byte-sized type may change any object,
  // so the tables' data would be loaded again after each one.
  const char16_t* const entry = entry_.data();
  char16_t* out = normalised_.data();
  std::uint32_t* const starts = starts_.data();
  Symbol* const symbols = symbols_.data();
  TokenClass* const classes = classes_.data();
  Digits* const numbers = digits_.data();
  int count = 0;
  bool secondPoint = false;
  bool comma = false;
  std::uint32_t end = size;  // where the last token ends
  std::uint32_t i = 0;
  while (i < size) {
    const char16_t first = entry[i];
    const CharKind kind = KindOf(first);
    ++count;
    starts[count] = i;
    symbols[count] = kind.symbol;
    classes[count] = kind.cls;
    if (kind.cls == TokenClass::Symbol) {
      const bool sign = kind.symbol == Symbol::Plus || kind.symbol == Symbol::Minus;
      out[0] = sign ? u' ' : first;
      out[1] = first;
      out[2] = u' ';
      out += sign ? 3 : 1;
      ++i;
      continue;
    }
    if (kind.cls == TokenClass::Name) {
      for (; i < size && IsLetter(entry[i]); ++i)
        *out++ = LowerCase(entry[i]);
      continue;
    }
    std::uint64_t integer = 0;  // the integer of the digits so far
    std::uint32_t digits = 0;
    std::uint32_t fraction = 0;  // how many of them follow the decimal point
    bool point = false;
    for (; i < size; ++i) {
      const char16_t c = entry[i];
      if (IsDigit(c)) {
        integer = integer * 10 + static_cast<std::uint32_t>(c - u'0');
        ++digits;
        fraction += point;
      } else if (c == u'.') {
        if (point) {
          // The rest of the entry is kept but not split.
          secondPoint = true;
          end = i + 1 == size ? size : i;
          i = size;
          break;
        }
        point = true;
      } else if (c == u',') {
        comma = true;
      } else {
        break;
      }
      *out++ = c;
    }
    // Worked out here, where nothing waits for it; the value of a longer number is not used.
    numbers[count] = {
        DecimalValue(integer, static_cast<int>(std::min<std::uint32_t>(fraction, kExactDigits))),
        digits};
  }
  starts[count + 1] = end;
  count_ = count;
  normalisedSize_ = static_cast<std::size_t>(out - normalised_.data());
  secondPoint_ = secondPoint;
  comma_ = comma;
}

}  // namespace numora
