#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Errors.h"
#include "engine/Tokens.h"
#include "runtime/Degrees.h"
#include "runtime/NumberText.h"
#include "runtime/Value.h"

namespace numora {

// The arithmetic of one evaluation step (an operator or a function call on its operands), shared
// by the evaluator that splits token ranges and the one-pass reader of well-formed entries.

enum class Function : std::uint8_t { None, Sin, Cos, Tan };

// The function a name calls, in any letter case: sin, cos or tan; None for any other name.
Function FunctionNamed(std::u16string_view name);

// A value on its way through the evaluation, with the representation it would have as a result:
// the integer 1 of a fault, a single or a double.
enum class NumberKind : std::uint8_t { Integer, Single, Double };
struct Number {
  double number = 0;
  NumberKind kind = NumberKind::Integer;
};

// What a step gave: its value, or the fault it is, whose part then counts as the integer 1.
struct Step {
  Number value;
  std::optional<ErrorKind> fault;
};

inline Step Faulty(ErrorKind kind) {
  return {{1.0, NumberKind::Integer}, kind};
}

// A value entering a single-precision operand or argument; a double beyond that range does not
// fit (an overflow).
inline std::optional<float> OperandOf(Number value) {
  if (value.kind != NumberKind::Double)
    return static_cast<float>(value.number);
  return ToSingle(value.number);
}

// Sums, differences, products and quotients are single-precision; a power is double-precision.
// A result beyond its precision's range is an overflow, a division by zero and a power without a
// real result are faults of their own.
inline Step Combined(Symbol op, float left, float right) {
  float combined = 0;
  switch (op) {
    case Symbol::Plus:
      combined = left + right;
      break;
    case Symbol::Minus:
      combined = left - right;
      break;
    case Symbol::Times:
      combined = left * right;
      break;
    case Symbol::Over:
      if (right == 0)
        return Faulty(ErrorKind::DivideByZero);
      combined = left / right;
      break;
    case Symbol::Power: {
      if ((left < 0 && std::trunc(right) != right) || (left == 0 && right < 0))
        return Faulty(ErrorKind::InvalidPower);
      // The square of a single is exact in double precision, so it is the platform's power exactly.
      const double power = right == 2
                               ? static_cast<double>(left) * static_cast<double>(left)
                               : std::pow(static_cast<double>(left), static_cast<double>(right));
      if (!std::isfinite(power))
        return Faulty(ErrorKind::Overflow);
      return {{power, NumberKind::Double}, std::nullopt};
    }
    case Symbol::None:
    case Symbol::Open:
    case Symbol::Close:
      // No range is split at anything but an operator.
      return Faulty(ErrorKind::BadExpression);
  }
  if (!std::isfinite(combined))
    return Faulty(ErrorKind::Overflow);
  return {{combined, NumberKind::Single}, std::nullopt};
}

// Sine, cosine and tangent take their argument in degrees; the tangent of 90 or 270 degrees has
// no value and is an overflow.
inline Step Applied(Function function, float x) {
  switch (function) {
    case Function::Sin:
      return {{SineOfDegrees(x), NumberKind::Double}, std::nullopt};
    case Function::Cos:
      return {{CosineOfDegrees(x), NumberKind::Double}, std::nullopt};
    case Function::Tan:
      if (const std::optional<double> tangent = TangentOfDegrees(x))
        return {{*tangent, NumberKind::Double}, std::nullopt};
      return Faulty(ErrorKind::Overflow);
    case Function::None:
      break;
  }
  // Only names of functions open a call.
  return Faulty(ErrorKind::BadExpression);
}

// The value of a whole entry, stored in place in the representation it reaches the report with: a
// value built elsewhere and copied in would be read back in one piece just after it was written in
// two.
inline void StoreResult(Number number, Value& value) {
  switch (number.kind) {
    case NumberKind::Integer:
      value.emplace<std::int16_t>(std::int16_t{1});
      break;
    case NumberKind::Single:
      value.emplace<float>(static_cast<float>(number.number));
      break;
    case NumberKind::Double:
      value.emplace<double>(number.number);
      break;
  }
}

}  // namespace numora
