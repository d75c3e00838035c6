#pragma once

#include <optional>

namespace numora {

// A computed value: a double, or nothing when no value was computed (an entry that was not
// evaluated).
using Value = std::optional<double>;

// The value as a double; 0 when there is none.
inline double AsDouble(const Value& value) {
  return value.value_or(0.0);
}

}  // namespace numora
