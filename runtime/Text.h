#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace numora {

// 0 to 9, the decimal digits of numbers whatever the user's locale.
inline constexpr bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// A to Z become a to z; every other code unit stays as it is.
inline constexpr char16_t LowerCase(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The entries a text holds, one per line, in order. CR LF, CR, LF, U+2028 and U+2029 each end a
// line, so a line break never joins two entries; a line of nothing but blanks is no entry. A text
// without any entry holds the one empty entry, which is reported as such.
std::vector<std::u16string_view> EntryLines(std::u16string_view text);

// The same entries, put into `lines` in place of what it held, so that a caller that splits many
// texts reuses the room.
void EntryLines(std::u16string_view text, std::vector<std::u16string_view>& lines);

// The same for a line of ASCII that holds neither CR nor LF, as a line of ASCII read up to its
// line break does: no other code unit that ends a line is ASCII, so the line is not searched for
// one.
void AsciiLineEntries(std::u16string_view line, std::vector<std::u16string_view>& lines);

}  // namespace numora
