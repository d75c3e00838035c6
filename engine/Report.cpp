/*
 * Joins the pieces WriteReport hands over, in their order, into one string returned by value.
 */
#include "engine/Report.h"

namespace numora {

std::u16string Report(const Outcome& outcome, std::u16string_view newline) {
  std::u16string report;
  WriteReport(outcome, newline, [&report](std::u16string_view piece) { report.append(piece); });
  return report;
}

}  // namespace numora
