#include "runtime/Text.h"

#include <algorithm>

namespace numora {

namespace {

// Whether the text holds a line break, as IsLineBreak has it. Most texts are one line, and this
// look costs less than the split that finds where lines end: it asks for every code unit without
// a branch, which the compiler makes vector code in an optimised (Release) build, where it beats
// a search that stops at the first break on a long text of one line (bench/README, figure 8).
bool HoldsLineBreak(std::u16string_view text) {
  unsigned holds = 0;
  for (const char16_t c : text)
    holds |= static_cast<unsigned>(IsLineBreak(c));
  return holds != 0;
}

// The entries of a text as EntryLines finds them, given whether the text holds a line break at
// all: when it holds none, it is not searched for one.
void SplitEntries(std::u16string_view text, bool holdsBreak,
                  std::vector<std::u16string_view>& lines) {
  lines.clear();
  std::size_t start = 0;
  const auto take = [&](std::size_t end) {
    const std::u16string_view line = text.substr(start, end - start);
    if (!std::all_of(line.begin(), line.end(), IsBlank))
      lines.push_back(line);
  };
  for (std::size_t i = 0; holdsBreak && i < text.size();) {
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
  SplitEntries(text, HoldsLineBreak(text), lines);
}

// The line as one entry, unless it is blank.
void AsciiLineEntries(std::u16string_view line, std::vector<std::u16string_view>& lines) {
  SplitEntries(line, false, lines);
}

}  // namespace numora
