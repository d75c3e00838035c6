#include "runtime/Text.h"

namespace numora {

namespace {

// Whether the text may hold a line break: it does whenever some code unit is at most CR (which
// takes in CR and LF) or is U+2028 or U+2029 (which differ in their last bit only); a text that
// may not is taken as one line without being split. Most texts are one line, and this look costs
// less than the split itself: it takes both tests for every code unit without a branch, so that
// the compiler makes it vector code.
bool MayHoldLineBreak(std::u16string_view text) {
  unsigned may = 0;
  for (const char16_t c : text)
    may |= static_cast<unsigned>(c <= u'\r') | static_cast<unsigned>((c | 1) == u'\u2029');
  return may != 0;
}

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
  for (std::size_t i = 0; mayBreak && i < text.size();) {
    const std::size_t lineBreak = LineBreakLength(text, i);
    if (lineBreak == 0) {
      ++i;
      continue;
    }
    take(i);
    i += lineBreak;
    start = i;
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

void EntryLines(std::u16string_view text, std::vector<std::u16string_view>& lines) {
  SplitEntries(text, MayHoldLineBreak(text), lines);
}

// The line as one entry, unless it is blank.
void AsciiLineEntries(std::u16string_view line, std::vector<std::u16string_view>& lines) {
  SplitEntries(line, false, lines);
}

}  // namespace numora
