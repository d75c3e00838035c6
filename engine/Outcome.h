#pragma once

#include <string>

#include "engine/Errors.h"
#include "runtime/Value.h"

namespace numora {

// What the name ans stands for in an entry: the value of the newest entry that had one, with
// whether that value was exact. Before any such entry it is 0. The window and numora-eval keep it
// and hand it to each entry; the engine keeps none.
struct Answer {
  Decimal value;
  bool exact = true;
};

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

  // Whether the value is exact: every number in it read without rounding and every step its true
  // value.
  bool exact = false;

  bool accepted() const { return errors.empty(); }
  // What ans stands for after this entry: its value when accepted, otherwise what it stood for
  // before.
  Answer AnswerAfter(const Answer& before) const {
    return accepted() && value ? Answer{*value, exact} : before;
  }
};

}  // namespace numora
