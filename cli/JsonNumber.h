#pragma once

#include <cstddef>

namespace numora::cli {

// The most bytes a JSON number takes.
inline constexpr std::size_t kMaxJsonNumber = 32;

// Writes a finite double as a JSON number at `out`, which has room for kMaxJsonNumber bytes, and
// returns where it ends: the shortest digits that read back as the same double, "-" before a
// negative one (minus zero too). While the decimal point falls at most 15 digits after the first
// digit and no more than 3 zeros stand between it and the first digit, the number is written in
// fixed notation, a whole number with ".0" after it (`12.0`, `0.0001`); otherwise as one digit,
// the rest of the digits after a point, "e", a sign and an exponent of at least two digits
// (`1e-05`, `9.999999778196308e+21`).
char* WriteJsonNumber(double number, char* out);

}  // namespace numora::cli
