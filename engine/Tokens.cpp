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

// What a character does to the splitting: its class and, for a symbol, what it means to the scans;
// for a number character, what it adds to the number's digits; and what it writes into the
// normalised entry.
struct CharKind {
  // Turns the character written twice into what it writes into the normalised entry: for "+" and
  // "-" a blank, the sign and a blank; for any other the character (a letter in lower case), then
  // what the next one writes over.
  std::uint64_t shown;
  std::uint32_t point;    // DigitCounts::kPoint for "."
  std::uint32_t counted;  // DigitCounts::kDigit for a digit, which DigitCounts::Counted adds
  TokenClass cls;
  Symbol symbol;
  TokenClass carriesOn;  // the class of the character before that this one carries on: its own
                         // for a name or number character, none for a symbol
  std::uint8_t scale;    // what the number's integer so far is multiplied by: 10 for a digit
  std::uint8_t value;    // what is then added: the digit's value
  std::uint8_t width;    // how many code units of `shown` the normalised entry keeps
};

// No character carries on a symbol.
constexpr auto kNoClass = static_cast<TokenClass>(0);

// The kinds of the ASCII characters, looked up; the last one, DEL, is a symbol of no meaning, as is
// every code unit beyond ASCII, which is looked up as DEL.
constexpr auto kAsciiKinds = [] {
  std::array<CharKind, 128> kinds{};
  for (char16_t c = 0; c < 128; ++c) {
    const TokenClass cls = ClassOfCharacter(c);
    const Symbol symbol = cls == TokenClass::Symbol ? SymbolOf(c) : Symbol::None;
    const bool digit = IsDigit(c);
    const bool sign = symbol == Symbol::Plus || symbol == Symbol::Minus;
    const auto first = static_cast<std::uint16_t>(sign ? c ^ u' ' : LowerCase(c) ^ c);
    kinds[c] = {Units(first, 0, u' ', 0),
                c == u'.' ? Tokens::DigitCounts::kPoint : 0,
                digit ? Tokens::DigitCounts::kDigit : 0,
                cls,
                symbol,
                cls == TokenClass::Symbol ? kNoClass : cls,
                static_cast<std::uint8_t>(digit ? 10 : 1),
                static_cast<std::uint8_t>(digit ? c - u'0' : 0),
                static_cast<std::uint8_t>(sign ? 3 : 1)};
  }
  return kinds;
}();

static_assert(kAsciiKinds[127].cls == TokenClass::Symbol &&
              kAsciiKinds[127].symbol == Symbol::None);

constexpr const CharKind& KindOf(std::uint32_t c) {
  return kAsciiKinds[std::min<std::uint32_t>(c, 127)];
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
// for a sign and one for any other character, and two more at the end for the four code units
// every character writes whether it keeps them or not.
void Tokens::MakeRoom(std::size_t length) {
  entry_.resize(length);
  starts_.resize(length + 2);
  symbols_.resize(length + 2);
  integers_.resize(length + 2);
  counts_.resize(length + 2);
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

// One pass over the blank-stripped entry, a character at a time: a symbol is a token by itself,
// and a name or number runs on while the class stays the same. A number's digits are gathered as it
// runs, so that its value need not be read from its text again, and the normalised entry is
// written as the characters go by. Every character writes its token's row whether it starts the
// token or carries it on, so that where a token ends is never a guess the processor can get wrong.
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
  std::uint64_t* const integers = integers_.data();
  std::uint32_t* const counts = counts_.data();
  bool secondPoint = false;
  std::uint32_t end = size;  // where the last token ends
  std::uint32_t count = 0;
  TokenClass previous = TokenClass::Symbol;  // before the first character, which starts a token
  std::uint64_t integer = 0;                 // the integer of the current number's digits so far
  DigitCounts digits{0};
  for (std::uint32_t i = 0; i < size; ++i) {
    const std::uint32_t c = entry[i];
    const CharKind& kind = KindOf(c);
    const std::uint32_t carries = kind.carriesOn == previous;
    previous = kind.cls;
    // All ones while the token carries on, nothing when this character starts one.
    const std::uint32_t kept = 0u - carries;
    count += 1 - carries;
    // A character that carries its token on writes the start of the next one, which that token
    // or the end of the entry writes again.
    starts[count + carries] = i;
    digits.bits &= kept;
    if ((digits.bits & kind.point) != 0) [[unlikely]] {
      // A second decimal point: the rest of the entry is kept but not split.
      secondPoint = true;
      end = i + 1 == size ? size : i;
      break;
    }
    digits.bits |= kind.point;
    digits.bits += digits.Counted(kind.counted);
    integer = (integer & (0ull - carries)) * kind.scale + kind.value;
    symbols[count] = kind.symbol;
    integers[count] = integer;
    counts[count] = digits.bits;
    const std::uint64_t written = c * Units(1, 1, 0, 0) ^ kind.shown;
    std::memcpy(out, &written, sizeof written);
    out += kind.width;
  }
  starts[count + 1] = end;
  count_ = static_cast<int>(count);
  normalisedSize_ = static_cast<std::size_t>(out - normalised_.data());
  secondPoint_ = secondPoint;
}

}  // namespace numora
