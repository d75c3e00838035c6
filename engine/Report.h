#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Outcome.h"
#include "runtime/NumberText.h"

namespace numora {

// The first line of the report on an entry with faults.
inline constexpr std::u16string_view kErrorHeading = u"Error";

// One line of that report for row `i` of `errors`: `  code, message, "offending text"`, and after
// a fault met more than once how many times: `  02, Bad parentheses, ")1+2(" (9 times)`.
template <typename Append>
void WriteErrorRow(const ErrorList& errors, std::size_t i, Append&& append) {
  append(std::u16string_view(u"  "));
  append(errors.code(i));
  append(std::u16string_view(u", "));
  append(errors.message(i));
  append(std::u16string_view(u", \""));
  append(errors.text(i));
  append(std::u16string_view(u"\""));
  if (errors.count(i) > 1) {
    append(std::u16string_view(u" ("));
    append(std::u16string_view(IntegerToText(errors.count(i))));
    append(std::u16string_view(u" times)"));
  }
}

// The longest line break a report is written with (CR LF).
inline constexpr std::size_t kMaxNewline = 2;

// The report that goes on top of the output box after an entry, handed to `append` piece by piece
// so that a long report need not be held twice. When accepted: the normalised entry, the display
// text of its value and an empty line. Otherwise "Error", one line per row
// (`  code, message, "offending text"`) and an empty line. `newline`, of at most kMaxNewline bytes,
// ends every line. The texts of the entry and of its errors are handed on as std::u16string_view;
// what is ASCII (line breaks, the display text) as std::string_view: after the entry of an accepted
// one, the rest of its report in one piece.
template <typename Append>
void WriteReport(const Outcome& outcome, std::string_view newline, Append&& append) {
  const ErrorList& errors = outcome.errors;
  const auto addNewline = [newline](char* out) {
    for (const char c : newline)
      *out++ = c;
    return out;
  };
  if (errors.empty()) {
    append(std::u16string_view(outcome.text));
    char rest[3 * kMaxNewline + kMaxDisplayText];
    char* end = WriteDisplayText(outcome.value, outcome.exact, addNewline(rest));
    end = addNewline(addNewline(end));
    append(std::string_view(rest, static_cast<std::size_t>(end - rest)));
    return;
  }
  append(kErrorHeading);
  for (std::size_t i = 0; i < errors.size(); ++i) {
    append(newline);
    WriteErrorRow(errors, i, append);
  }
  append(newline);
  append(newline);
}

}  // namespace numora
