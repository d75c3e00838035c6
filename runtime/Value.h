#pragma once

#include <cstdint>
#include <type_traits>
#include <variant>

namespace numora {

// A computed value together with its representation: nothing yet; the 16-bit integer 1, which a
// part that had a fault counts as; a single-precision or a double-precision number.
using Value = std::variant<std::monostate, std::int16_t, float, double>;

// The value as a double, exactly; 0 when the value is empty.
inline double AsDouble(const Value& value) {
  return std::visit(
      [](auto v) -> double {
        if constexpr (std::is_same_v<decltype(v), std::monostate>) {
          return 0;
        } else {
          return static_cast<double>(v);
        }
      },
      value);
}

}  // namespace numora
