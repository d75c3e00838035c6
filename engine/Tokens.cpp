#include "engine/Tokens.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "runtime/Text.h"

namespace numora {

namespace {

// Four code units as one 64-bit word, in the order they stand in memory.
constexpr std::uint64_t Units(std::uint16_t u0, std::uint16_t u1, std::uint16_t u2,
                              std::uint16_t u3) {
  static_assert(std::endian::native == std::endian::little ||
                std::endian::native == std::endian::big);
  if constexpr (std::endian::native == std::endian::little)
    return u0 | std::uint64_t{u1} << 16 | std::uint64_t{u2} << 32 | std::uint64_t{u3} << 48;
  return std::uint64_t{u0} << 48 | std::uint64_t{u1} << 32 | std::uint64_t{u2} << 16 | u3;
}

// What the first character of a token makes it: its class and, for a symbol, what it means to
// the scans and what it writes into the normalised entry.
struct CharKind {
  // Turns the symbol written twice into what it writes: for "+" and "-" a blank, the sign and a
  // blank; for any other the symbol, then what the next token writes over.
  std::uint64_t shown;
  TokenClass cls;
  Symbol symbol;
  std::uint8_t width;  // how many code units of `shown` the normalised entry keeps
};

// The kinds of the ASCII characters, looked up; the last one, DEL, is a symbol of no meaning, as is
// every code unit beyond ASCII, which is looked up as DEL.
constexpr auto kAsciiKinds = [] {
  std::array<CharKind, 128> kinds{};
  for (char16_t c = 0; c < 128; ++c) {
    const TokenClass cls = ClassOfCharacter(c);
    const Symbol symbol = cls == TokenClass::Symbol ? SymbolOf(c) : Symbol::None;
    const bool sign = symbol == Symbol::Plus || symbol == Symbol::Minus;
    kinds[c] = {Units(sign ? c ^ u' ' : 0, 0, u' ', 0), cls, symbol,
                static_cast<std::uint8_t>(sign ? 3 : 1)};
  }
  return kinds;
}();

static_assert(kAsciiKinds[127].cls == TokenClass::Symbol &&
              kAsciiKinds[127].symbol == Symbol::None);

constexpr const CharKind& KindOf(char16_t c) {
  return kAsciiKinds[std::min<char16_t>(c, 127)];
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
// for a sign and one for any other character, and two more at the end for the four code units a
// symbol writes whether it keeps them or not.
void Tokens::MakeRoom(std::size_t length) {
  entry_.resize(length);
  starts_.resize(length + 2);
  symbols_.resize(length + 2);
  numbers_.resize(length + 2);
  normalised_.resize(3 * length + 2);
}

// Blanks do not count: the entry is kept without them. Most entries hold none: they are copied
// in one pass that compiles to vector code and also looks for a blank, and for a comma, since
// every comma is a number character; only an entry with a blank is copied again without them.
void Tokens::StripBlanks(std::u16string_view text) {
  char16_t* const entry = entry_.data();
  unsigned blanks = 0;
  unsigned commas = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    entry[i] = c;
    blanks |= static_cast<unsigned>(c == u' ');
    commas |= static_cast<unsigned>(c == u',');
  }
  comma_ = commas != 0;
  size_ = text.size();
  if (blanks == 0)
    return;
  std::size_t size = 0;
  for (const char16_t c : text) {
    entry[size] = c;
    size += c != u' ';
  }
  size_ = size;
}

// One pass over the blank-stripped entry, a token at a time: a symbol is a token by itself, and a
// name runs on while the class stays the same, and a number as far as the reader of numbers
// takes it. A number's value is read as it runs, so that it need not be read from its text again,
// and the normalised entry is written as the tokens go by, a number as it was typed.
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
  Decimal* const numbers = numbers_.data();
  int count = 0;
  bool secondPoint = false;
  std::uint32_t end = size;  // where the last token ends
  std::uint32_t i = 0;
  while (i < size) {
    const char16_t first = entry[i];
    const CharKind& kind = KindOf(first);
    ++count;
    starts[count] = i;
    symbols[count] = kind.symbol;
    if (kind.cls == TokenClass::Symbol) {
      const std::uint64_t written = first * Units(1, 1, 0, 0) ^ kind.shown;
      std::memcpy(out, &written, sizeof written);
      out += kind.width;
      ++i;
      continue;
    }
    if (kind.cls == TokenClass::Name) {
      for (; i < size && IsLetter(entry[i]); ++i)
        *out++ = LowerCase(entry[i]);
      continue;
    }
    // A number is read by the one reader of numbers; a comma or a second point after what it read
    // go on with the token, which is then not evaluated.
    const NumberRead read = ReadNumber(entry + i, entry + size);
    read.value.StoreAt(numbers[count]);
    bool point = read.pointOrExponent;
    for (const std::uint32_t stop = i + static_cast<std::uint32_t>(read.length); i < stop; ++i)
      *out++ = entry[i];
    for (; i < size; ++i) {
      const char16_t c = entry[i];
      if (c == u'.') {
        if (point) {
          // The rest of the entry is kept but not split.
          secondPoint = true;
          end = i + 1 == size ? size : i;
          i = size;
          break;
        }
        point = true;
      } else if (c != u',' && !IsDigit(c)) {
        break;
      }
      *out++ = c;
    }
  }
  starts[count + 1] = end;
  count_ = count;
  normalisedSize_ = static_cast<std::size_t>(out - normalised_.data());
  secondPoint_ = secondPoint;
}

}  // namespace numora
