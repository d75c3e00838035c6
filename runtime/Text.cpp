#include "runtime/Text.h"

namespace numora {

std::u16string LowerCase(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    c = LowerCase(c);
  return out;
}

std::u16string WithoutLineBreaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    if (c != u'\r' && c != u'\n')
      out.push_back(c);
  }
  return out;
}

}  // namespace numora
