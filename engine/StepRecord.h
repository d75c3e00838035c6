#pragma once

#include <optional>

#include "engine/Errors.h"
#include "engine/Private.h"
#include "runtime/Decimal.h"

namespace numora {

// One step of an evaluation as the steps view shows it: a range of tokens that an operator split,
// a function call or a fault settled, and the value it settled with, with whether that value is
// exact. A fault's range counts as 1.
struct StepRecord {
  int first;
  int last;
  Decimal value;
  bool exact;
  std::optional<ErrorKind> fault;
};

}  // namespace numora
