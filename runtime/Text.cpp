#include "runtime/Text.h"

namespace numora {

namespace {

// The entries of a text as EntryLines finds them, given whether the text may hold a line break at
// all: when it may not, it is not searched for one.
void SplitEntries(std::u16string_view text, bool mayBreak,
                  std::vector<std::u16string_view>& lines) {
  lines.clear();
  std::size_t start = 0;
  const auto take = [&](std::size_t end) {
    const std::u16string_view line = text.substr(start, end - start);
    if (line.find_first_not_of(u' ') != std::u16string_view::npos)
      lines.push_back(line);
  };
  for (std::size_t i = 0; mayBreak && i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n' && c != u'\u2028' && c != u'\u2029')
      continue;
    take(i);
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    start = i + 1;
  }
  take(text.size());
  if (lines.empty())
    lines.push_back(text.substr(0, 0));
}

}  // namespace

std::vector<std::u16string_view> EntryLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  EntryLines(text, lines);
  return lines;
}

// Most texts are one line, so one pass that compiles to vector code looks first for any code
// unit that could end a line: CR and LF lie below U+000E, U+2028 and U+2029 differ in their last
// bit only. Both tests are taken for every unit, without a branch, so that the pass can be vector
// code.
void EntryLines(std::u16string_view text, std::vector<std::u16string_view>& lines) {
  unsigned mayBreak = 0;
  for (const char16_t c : text)
    mayBreak |= static_cast<unsigned>(c <= u'\r') | static_cast<unsigned>((c | 1) == u'\u2029');
  SplitEntries(text, mayBreak != 0, lines);
}

// The line as one entry, unless it is blank.
void AsciiLineEntries(std::u16string_view line, std::vector<std::u16string_view>& lines) {
  SplitEntries(line, false, lines);
}

}  // namespace numora
