#include "engine/Arithmetic.h"

#include <cstdint>

#include "runtime/Text.h"

namespace numora {

namespace {

// A name of three letters as one number: its code units in lower case, the first highest.
constexpr std::uint64_t Key(char16_t a, char16_t b, char16_t c) {
  return std::uint64_t{LowerCase(a)} << 32 | std::uint64_t{LowerCase(b)} << 16 | LowerCase(c);
}

}  // namespace

// The three names are told apart by one comparison each.
Function FunctionNamed(std::u16string_view name) {
  if (name.size() != 3)
    return Function::None;
  switch (Key(name[0], name[1], name[2])) {
    case Key(u's', u'i', u'n'):
      return Function::Sin;
    case Key(u'c', u'o', u's'):
      return Function::Cos;
    case Key(u't', u'a', u'n'):
      return Function::Tan;
    default:
      return Function::None;
  }
}

}  // namespace numora
