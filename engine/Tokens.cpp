#include "engine/Tokens.h"

#include <algorithm>
#include <array>

#include "runtime/Text.h"

namespace numora {

namespace {

// A character's class, decided on its lower-case form: letters are names, digits, "." and ","
// number characters, everything else a symbol.
constexpr TokenClass ClassOfLowerCase(char16_t lower) {
  if (lower >= u'a' && lower <= u'z')
    return TokenClass::Name;
  if ((lower >= u'0' && lower <= u'9') || lower == u'.' || lower == u',')
    return TokenClass::Number;
  return TokenClass::Symbol;
}

// What a character is to the tokenizer: its class, whether it is a token by itself (a symbol),
// for a symbol what it means to the scans, whether it is a "+" or "-", a decimal point or a
// comma, and for a digit its value. `scale` is what the integer of a number's digits so far is
// multiplied by when the character joins it: 10 for a digit, 1 for any other.
struct CharKind {
  TokenClass cls;
  bool alone;
  Symbol symbol;
  bool sign;
  bool point;
  bool comma;
  bool digit;
  std::uint8_t value;
  std::uint8_t scale;
};

// The kinds of the ASCII characters, looked up; every other code unit is a symbol of no meaning.
constexpr auto kAsciiKinds = [] {
  std::array<CharKind, 128> kinds{};
  for (char16_t c = 0; c < 128; ++c) {
    const TokenClass cls = ClassOfLowerCase(LowerCase(c));
    const Symbol symbol = cls == TokenClass::Symbol ? SymbolOf(c) : Symbol::None;
    const bool digit = c >= u'0' && c <= u'9';
    kinds[c] = {cls,
                cls == TokenClass::Symbol,
                symbol,
                symbol == Symbol::Plus || symbol == Symbol::Minus,
                c == u'.',
                c == u',',
                digit,
                static_cast<std::uint8_t>(digit ? c - u'0' : 0),
                static_cast<std::uint8_t>(digit ? 10 : 1)};
  }
  return kinds;
}();

constexpr CharKind kOtherKind{
    TokenClass::Symbol, true, Symbol::None, false, false, false, false, 0, 1};

// Handed out by reference, so that each field is read from the table where it is used: a copy
// kept on the stack field by field and read back in other widths stalls the loop.
constexpr const CharKind& KindOf(char16_t c) {
  return c < 128 ? kAsciiKinds[c] : kOtherKind;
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

// Blanks do not count: the entry is kept without them.
void Tokens::StripBlanks(std::u16string_view text) {
  char16_t* const entry = entry_.data();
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
    const CharKind& kind = KindOf(entry[i]);
    ++count;
    starts[count] = i;
    symbols[count] = kind.symbol;
    classes[count] = kind.cls;
    comma |= kind.comma;
    ++i;
    if (kind.alone) {
      out[0] = kind.sign ? u' ' : entry[i - 1];
      out[1] = entry[i - 1];
      out[2] = u' ';
      out += kind.sign ? 3 : 1;
      continue;
    }
    *out++ = LowerCase(entry[i - 1]);
    std::uint64_t integer = kind.value;  // the integer of the digits so far
    std::uint32_t digits = kind.digit;
    std::uint32_t fraction = 0;  // how many of them follow the decimal point
    bool point = kind.point;
    for (; i < size; ++i) {
      const CharKind& next = KindOf(entry[i]);
      if (next.cls != kind.cls)
        break;
      if (next.point && point) {
        // The rest of the entry is kept but not split.
        secondPoint = true;
        end = i + 1 == size ? size : i;
        i = size;
        break;
      }
      *out++ = LowerCase(entry[i]);
      point |= next.point;
      comma |= next.comma;
      integer = integer * next.scale + next.value;
      digits += next.digit;
      fraction += next.digit && point;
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

// A number of up to kExactDigits digits is the integer of its digits over a power of ten, worked
// out as it was split off; a longer one is read from its text.
ParsedNumber Tokens::Number(int k) const {
  const Digits& digits = digits_[k];
  if (digits.count <= kExactDigits)
    return {digits.value, false};
  return TextToNumber(Text(k));
}

}  // namespace numora
