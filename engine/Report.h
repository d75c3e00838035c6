#pragma once

#include <string>
#include <string_view>

#include "engine/Outcome.h"
#include "runtime/NumberText.h"

namespace numora {

// The report that goes on top of the output box after an entry, handed to `append` piece by piece
// so that a long report need not be held twice. When accepted: the normalised entry, the display
// text of its value and an empty line. Otherwise "Error", one line per row
// (`  code, message, "offending text"`) and an empty line. `newline` ends every line.
template <typename Append>
void WriteReport(const Outcome& outcome, std::u16string_view newline, Append&& append) {
  const ErrorList& errors = outcome.errors;
  if (errors.empty()) {
    append(std::u16string_view(outcome.text));
    append(newline);
    append(std::u16string_view(DisplayText(outcome.value)));
  } else {
    append(std::u16string_view(u"Error"));
    for (std::size_t i = 0; i < errors.size(); ++i) {
      append(newline);
      append(std::u16string_view(u"  "));
      append(errors.code(i));
      append(std::u16string_view(u", "));
      append(errors.message(i));
      append(std::u16string_view(u", \""));
      append(errors.text(i));
      append(std::u16string_view(u"\""));
    }
  }
  append(newline);
  append(newline);
}

// The whole report as one text, lines ended by CR LF as the output box holds them.
std::u16string Report(const Outcome& outcome, std::u16string_view newline = u"\r\n");

}  // namespace numora
