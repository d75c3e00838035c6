#include "cli/Utf8.h"

#include <cstdint>
#include <iterator>

#include <utf8.h>

namespace numora::cli {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

constexpr bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

// Valid input is converted directly; otherwise the broken sequences are replaced first.
std::u16string FromUtf8(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  if (utf8::is_valid(bytes.begin(), bytes.end())) {
    utf8::utf8to16(bytes.begin(), bytes.end(), std::back_inserter(text));
    return text;
  }
  std::string repaired;
  repaired.reserve(bytes.size() + 16);
  utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(repaired), kReplacement);
  utf8::utf8to16(repaired.begin(), repaired.end(), std::back_inserter(text));
  return text;
}

// Pairs are joined into one code point; a surrogate without its partner is written as U+FFFD.
void AppendUtf8(std::u16string_view text, std::string& out) {
  auto sink = std::back_inserter(out);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    std::uint32_t codePoint = c;
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      codePoint = 0x10000 + ((static_cast<std::uint32_t>(c) - 0xD800) << 10) +
                  (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      codePoint = kReplacement;
    }
    sink = utf8::append(codePoint, sink);
  }
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendUtf8(text, out);
  return out;
}

}  // namespace numora::cli
