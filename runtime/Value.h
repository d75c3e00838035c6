#pragma once

#include <optional>

#include "runtime/Decimal.h"

namespace numora {

// A computed value: a decimal, or nothing when no value was computed (an entry that was not
// evaluated).
using Value = std::optional<Decimal>;

}  // namespace numora
