#pragma once

#include <cstring>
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

// A blank, which does not count in an entry: a blank, a tab, a no-break space or a thin space.
// The four tests are all made, without a branch between them: whether a character is a blank is
// not foreseen in an entry's text, and the tokenizer mispredicts fewer branches on typical entries
// without them (bench/README, figure 9, under callgrind).
inline constexpr bool IsBlank(char16_t c) {
  return (c == u' ') | (c == u'\t') | (c == u'\u00A0') | (c == u'\u2009');
}

// Copies `count` units, and up to Block - 1 after them, which both sides have room for, and
// returns where the copy ends: a block of fixed length is a few moves, where a copy of the exact
// length is a call that branches on it. The first block is copied outside the loop, which the
// compiler would otherwise turn back into such a call.
template <int Block, typename Unit>
Unit* CopyInBlocks(const Unit* from, int count, Unit* to) {
  std::memcpy(to, from, Block * sizeof(Unit));
  for (int i = Block; i < count; i += Block)
    std::memcpy(to + i, from + i, Block * sizeof(Unit));
  return to + count;
}

// The line-break rule of every text Numora reads: CR, LF, U+2028 (line separator) and U+2029
// (paragraph separator) each end a line, and CR followed by LF ends one line, not two.
inline constexpr bool IsLineBreak(char16_t c) {
  return c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029';
}

// The length of the line break that starts at `at` of `text`: 2 for CR LF, 1 for any other line
// break, 0 when none starts there.
inline constexpr std::size_t LineBreakLength(std::u16string_view text, std::size_t at) {
  if (at >= text.size() || !IsLineBreak(text[at])) {
    return 0;
  }
  return text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
}

// The entries a text holds, one per line, in order, each line ended by a line break as IsLineBreak
// has it, so a line break never joins two entries; a line of nothing but blanks is no entry. A text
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
