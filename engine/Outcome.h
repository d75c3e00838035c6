#pragma once

#include <string>

#include "engine/Errors.h"
#include "runtime/Value.h"

namespace numora {

// What the engine hands back for one entry.
struct Outcome {
  // The normalised entry (a blank on each side of every "+" and "-", function names in lower
  // case) when the entry was accepted; empty otherwise.
  std::u16string text;
  // The value when accepted. After faults found while evaluating, what the faulty parts (each
  // counting as 1) left, which is no result; empty when the entry was not evaluated at all.
  Value value;
  // Every fault, in the order found; empty when the entry was accepted.
  ErrorList errors;

  bool accepted() const { return errors.empty(); }
};

}  // namespace numora
