#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/Errors.h"
#include "engine/Outcome.h"
#include "engine/Report.h"
#include "engine/StepsView.h"
#include "engine/TokenListing.h"

namespace numora {

class Parser;

// The expression engine, all that the window, numora-eval, the benchmarks and the fuzzer use of
// it: the parser, its outcome, the token listing, the report, the steps view and the limits. The
// rules of evaluation are stated at the head of engine/Evaluator.cpp. One instance serves every
// entry of a window or a command-line run; its tables are reused from entry to entry.
class MathParser {
 public:
  // Longest entry accepted, counted before blanks are removed.
  static constexpr std::size_t kMaxEntryLength = 32766;
  // Most fault rows recorded for one entry; the next fault records "Too many errors" instead.
  static constexpr std::size_t kMaxRecordedRows = 1000;

  explicit MathParser(TokenListing* listing = nullptr);
  ~MathParser();
  MathParser(const MathParser&) = delete;
  MathParser& operator=(const MathParser&) = delete;

  // The listing shows the tokens of every entry that follows; none while `listing` is null.
  void SetListing(TokenListing* listing);

  // Evaluates one entry, in which the name ans stands for `answer`. Blanks do not count, and one
  // "=" at its end asks for its value; an empty entry, one over kMaxEntryLength and one with an
  // invalid number each give one row and are not evaluated. The outcome belongs to the parser and
  // holds until the next call.
  const Outcome& Parse(std::u16string_view entry, const Answer& answer = {});
  // Evaluates one entry as Parse does and fills `steps` with how its value came about, from the
  // same evaluation; the view holds until the next entry.
  const Outcome& ParseWithSteps(std::u16string_view entry, StepsView& steps,
                                const Answer& answer = {});
  // The outcome of the last entry; empty before the first.
  const Outcome& last() const;

 private:
  std::unique_ptr<Parser> parser_;
};

}  // namespace numora
