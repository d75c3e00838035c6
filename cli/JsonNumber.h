#pragma once

#include <cstddef>

#include "runtime/NumberText.h"

namespace numora::cli {

// The most bytes a JSON number takes.
inline constexpr std::size_t kMaxJsonNumber = kMaxNumberText;

// Writes a value as a JSON number at `out`, which has room for kMaxJsonNumber bytes, and returns
// where it ends: the value's own digits (at most 34, without trailing zeros), laid out as
// JavaScript writes numbers (runtime/NumberText.h's JSON form): 0.01, 1024,
// 0.3333333333333333333333333333333333, 1.5e-7, 1e+309.
char* WriteJsonNumber(Decimal number, char* out);

}  // namespace numora::cli
