#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "engine/Private.h"
#include "runtime/Decimal.h"

namespace numora {

// Where a function has a value: everywhere, from 0 on, above 0, or from -1 to 1. An argument
// outside it is an invalid argument of the call.
enum class Domain : std::uint8_t { Any, NotNegative, Positive, UnitInterval };

// One function: its name in lower case, its rule (the runtime's function, exact at the
// landmarks), where its value is exact for an exact argument (at its landmarks, told by the
// argument and the value), and its domain. A value beyond the range is an overflow.
struct FunctionRule {
  std::u16string_view name;
  Decimal (*value)(Decimal x);
  bool (*exactAt)(Decimal x, Decimal value);
  Domain domain;
};

// A function's place in kFunctions.
using FunctionIndex = std::uint8_t;

// The functions, each called by its name in any letter case and applied to the rest of its range.
extern const FunctionRule kFunctions[];
extern const std::size_t kFunctionCount;

// Whether an argument lies in a function's domain.
bool InDomain(Domain domain, Decimal x);

// One constant: its name in lower case and its value to 34 digits, rounded once.
struct ConstantRule {
  std::u16string_view name;
  Decimal value;
};

// pi and e.
inline constexpr ConstantRule kConstants[] = {{u"pi", kPi}, {u"e", kE}};

// The name of the newest entry's value, which the window and numora-eval hand to each entry.
inline constexpr std::u16string_view kAnswerName = u"ans";

// What a name stands for: a function, a constant, the newest answer, or nothing (a name out of
// place). `index` is the function's or the constant's place in its table.
struct Named {
  enum class Kind : std::uint8_t { None, Function, Constant, Answer };
  Kind kind = Kind::None;
  std::uint8_t index = 0;
};

// What a name stands for, in any letter case.
Named LookUpName(std::u16string_view name);

}  // namespace numora
