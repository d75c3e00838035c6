#include "engine/Tokens.h"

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

// What a character is to the tokenizer: its class, for a symbol what it means to the scans, and
// whether it is a "+" or "-", a decimal point or a comma.
struct CharKind {
  TokenClass cls;
  Symbol symbol;
  bool sign;
  bool point;
  bool comma;
};

// The kinds of the ASCII characters, looked up; every other code unit is a symbol of no meaning.
constexpr auto kAsciiKinds = [] {
  std::array<CharKind, 128> kinds{};
  for (char16_t c = 0; c < 128; ++c) {
    const TokenClass cls = ClassOfLowerCase(LowerCase(c));
    const Symbol symbol = cls == TokenClass::Symbol ? SymbolOf(c) : Symbol::None;
    kinds[c] = {cls, symbol, symbol == Symbol::Plus || symbol == Symbol::Minus, c == u'.',
                c == u','};
  }
  return kinds;
}();

constexpr CharKind kOtherKind{TokenClass::Symbol, Symbol::None, false, false, false};

// Handed out by reference, so that each field is read from the table where it is used: a copy
// kept on the stack field by field and read back in other widths stalls the loop.
constexpr const CharKind& KindOf(char16_t c) {
  return c < 128 ? kAsciiKinds[c] : kOtherKind;
}

}  // namespace

void Tokens::Clear() {
  entry_.clear();
  count_ = 0;
  signs_ = 0;
  secondPoint_ = false;
  comma_ = false;
}

// One pass: a token starts wherever the class changes, and at every symbol.
void Tokens::Tokenize(std::u16string_view text) {
  // At most one token per character, after the unused row 0, and the end of the last one.
  entry_.resize(text.size());
  if (starts_.size() < text.size() + 2) {
    starts_.resize(text.size() + 2);
    symbols_.resize(text.size() + 2);
    classes_.resize(text.size() + 2);
  }
  char16_t* const entry = entry_.data();
  std::uint32_t* const starts = starts_.data();
  Symbol* const symbols = symbols_.data();
  TokenClass* const classes = classes_.data();
  std::uint32_t size = 0;
  int count = 0;
  int signs = 0;
  // Class of the name or number being read; a symbol ends it, so after one any class differs.
  TokenClass run = TokenClass::Symbol;
  bool point = false;  // the number being read has had its decimal point
  bool secondPoint = false;
  bool comma = false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u' ')
      continue;
    entry[size] = c;
    const CharKind& kind = KindOf(c);
    if (kind.cls != run || kind.cls == TokenClass::Symbol) {
      starts[++count] = size;
      symbols[count] = kind.symbol;
      classes[count] = kind.cls;
      signs += kind.sign;
      run = kind.cls;
      point = false;
    }
    if (kind.point) {
      if (point) {
        secondPoint = true;
        break;
      }
      point = true;
    }
    comma |= kind.comma;
    ++size;
  }
  std::uint32_t end = size;
  if (secondPoint) {
    // The rest of the entry is kept, blank-stripped, but not split.
    const std::uint32_t at = size;
    for (++size, ++i; i < text.size(); ++i) {
      if (text[i] != u' ')
        entry[size++] = text[i];
    }
    end = at + 1 == size ? size : at;
  }
  starts[count + 1] = end;
  entry_.resize(size);
  count_ = count;
  signs_ = signs;
  secondPoint_ = secondPoint;
  comma_ = comma;
}

}  // namespace numora
