#include "tests/support/Support.h"

#include <charconv>
#include <cstring>
#include <variant>

namespace numora::testing {

void KeptListing::Show(std::span<const ListedToken> listed) {
  ++shows;
  tokens.clear();
  for (const ListedToken& t : listed)
    tokens.push_back({t.cls, std::u16string(t.text)});
  formatted = FormatListing(listed);
}

bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index())
    return false;
  if (const auto* x = std::get_if<float>(&a)) {
    const float y = std::get<float>(b);
    return std::memcmp(x, &y, sizeof y) == 0;
  }
  if (const auto* x = std::get_if<double>(&a)) {
    const double y = std::get<double>(b);
    return std::memcmp(x, &y, sizeof y) == 0;
  }
  return a == b;
}

std::string KindName(const Value& value) {
  static constexpr const char* kNames[] = {"empty", "integer", "single", "double"};
  return kNames[value.index()];
}

std::string Hex(std::uint32_t value, int width) {
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
  std::string text(digits, end);
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

std::string Decimal(std::size_t value) {
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string Escape(std::u16string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    std::size_t run = 1;
    while (i + run < text.size() && text[i + run] == c)
      ++run;
    const std::size_t shown = run > 8 ? 1 : run;
    for (std::size_t k = 0; k < shown; ++k) {
      if (c == u'\\' || c == u'"') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
      } else {
        out += "\\u" + Hex(c, 4);
      }
    }
    if (run > 8)
      out += "{x" + Decimal(run) + "}";
    i += run;
  }
  return out + "\"";
}

}  // namespace numora::testing
