#pragma once

#include <cstdint>
#include <variant>

namespace numora {

// A computed value together with its representation: nothing yet, the 16-bit integer that stands
// for a faulty part, a single-precision or a double-precision number.
using Value = std::variant<std::monostate, std::int16_t, float, double>;

// The value as a double, exactly; 0 when the value is empty.
double AsDouble(const Value& value);

}  // namespace numora
