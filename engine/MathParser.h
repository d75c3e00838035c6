#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/Errors.h"
#include "engine/Evaluator.h"
#include "engine/Outcome.h"
#include "engine/Scans.h"
#include "engine/StepsView.h"
#include "engine/TokenListing.h"
#include "engine/Tokens.h"
#include "engine/WellFormed.h"

namespace numora {

// The expression engine. One instance serves every entry of a window or a command-line run; its
// tables are reused from entry to entry. Parse runs the stages in turn: the entry is split into
// tokens (Tokens), which the listing shows; an entry whose numbers are valid is evaluated
// (Evaluator); the outcome then holds the normalised entry and value, or the faults with the text
// of the tokens each concerns. A short well-formed entry is read straight from its text
// (WellFormedReader), which gives the same outcome; it is split into tokens only for the listing.
class MathParser {
 public:
  // Longest entry accepted, counted before blanks are removed.
  static constexpr std::size_t kMaxEntryLength = 32766;
  // Most fault rows recorded for one entry; the next fault records "Too many errors" instead.
  static constexpr std::size_t kMaxRecordedRows = Evaluator::kMaxRecordedRows;

  explicit MathParser(TokenListing* listing = nullptr) : listing_(listing) {}

  void SetListing(TokenListing* listing) { listing_ = listing; }

  // Evaluates one entry. Blanks do not count; an empty entry, one over kMaxEntryLength and one
  // with an invalid number each give one row and are not evaluated. The outcome belongs to the
  // parser and holds until the next call.
  const Outcome& Parse(std::u16string_view entry);
  // Evaluates one entry as Parse does, through the splitting evaluator, and fills `steps` with how
  // its value came about, from the same evaluation; the view holds until the next entry.
  const Outcome& ParseWithSteps(std::u16string_view entry, StepsView& steps);
  // The outcome of the last entry; empty before the first.
  const Outcome& last() const { return outcome_; }

 private:
  friend void SetScanMode(MathParser& parser, ScanMode mode);

  const Outcome& Reject(ErrorKind kind);
  void Normalise(std::u16string_view entry, int signs);
  void ShowListing();

  TokenListing* listing_ = nullptr;
  Tokens tokens_;
  Evaluator evaluator_;
  WellFormedReader wellFormed_;
  Outcome outcome_;
  std::vector<ListedToken> listed_;
  std::vector<TextSpan> calledNames_;
  StepsView* steps_ = nullptr;  // while an entry is parsed with steps
};

}  // namespace numora
