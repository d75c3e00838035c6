#include "engine/Report.h"

namespace numora {

std::u16string Report(std::u16string_view text, const Value& value, const ErrorList& errors,
                      std::u16string_view newline) {
  std::u16string report;
  WriteReport(text, value, errors, newline,
              [&report](std::u16string_view piece) { report.append(piece); });
  return report;
}

}  // namespace numora
