#pragma once

#include <cstddef>

#include "cli/Bytes.h"

#include "runtime/Value.h"

namespace numora::cli {

// Appends the text the calculator shows for a value (numora::DisplayText), in ASCII. Doubles of
// everyday magnitudes are rounded to their significant digits in exact integer
// arithmetic, which gives the same digits as the runtime's formatting at a fraction of its cost;
// any other value is written by the runtime itself.
void AppendDisplayText(const Value& value, Bytes& out);

// The most bytes a display text takes.
inline constexpr std::size_t kMaxDisplayText = 32;

// Writes the display text at `out`, which has room for kMaxDisplayText bytes, and returns where
// it ends.
char* WriteDisplayText(const Value& value, char* out);

}  // namespace numora::cli
