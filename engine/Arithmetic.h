#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Errors.h"
#include "engine/Private.h"
#include "engine/Tokens.h"
#include "runtime/Degrees.h"

namespace numora {

// The arithmetic of one evaluation step (an operator or a function call on its operands),
// under the rules of evaluation at the head of engine/Evaluator.cpp.

enum class Function : std::uint8_t { None, Sin, Cos, Tan };

// The function a name calls, in any letter case: sin, cos or tan; None for any other name.
Function FunctionNamed(std::u16string_view name);

// What a step gave: its value, or the fault it is, whose part then counts as 1. Plain fields, which
// the evaluation loop keeps in registers.
struct Step {
  double value = 0;
  bool faulty = false;
  ErrorKind fault{};
};

inline Step Faulty(ErrorKind kind) {
  return {1.0, true, kind};
}

// Every operand and result is a double. A result beyond the double range is an overflow; a
// division by zero and a power without a real result are faults of their own.
inline Step Combined(Symbol op, double left, double right) {
  double combined = 0;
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
    case Symbol::Power:
      if ((left < 0 && std::trunc(right) != right) || (left == 0 && right < 0))
        return Faulty(ErrorKind::InvalidPower);
      // A square is the product of the base with itself and a square root the root, each rounded
      // once; the platform's power can be one unit off in the last place. The root of -0 is 0, as
      // its power is.
      combined = right == 2     ? left * left
                 : right == 0.5 ? std::sqrt(left) + 0.0
                                : std::pow(left, right);
      break;
    case Symbol::None:
    case Symbol::Open:
    case Symbol::Close:
    case Symbol::Positive:
    case Symbol::Negative:
      // No range is split at anything but an operator.
      return Faulty(ErrorKind::BadExpression);
  }
  if (!std::isfinite(combined))
    return Faulty(ErrorKind::Overflow);
  return {combined};
}

// Sine, cosine and tangent take their argument in degrees; the tangent of 90 or 270 degrees has
// no value and is an overflow.
inline Step Applied(Function function, double x) {
  switch (function) {
    case Function::Sin:
      return {SineOfDegrees(x)};
    case Function::Cos:
      return {CosineOfDegrees(x)};
    case Function::Tan:
      if (const std::optional<double> tangent = TangentOfDegrees(x))
        return {*tangent};
      return Faulty(ErrorKind::Overflow);
    case Function::None:
      break;
  }
  // Only names of functions open a call.
  return Faulty(ErrorKind::BadExpression);
}

}  // namespace numora
