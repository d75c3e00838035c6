#pragma once

#include <cstdint>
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
  Decimal value;
  bool faulty = false;
  ErrorKind fault{};
};

inline Step Faulty(ErrorKind kind) {
  return {Decimal(1), true, kind};
}

// A value, or an overflow when it lies beyond the range.
inline Step InRange(Decimal value) {
  if (value.beyondRange())
    return Faulty(ErrorKind::Overflow);
  return {value};
}

// Every operand and result is a decimal (runtime/Decimal.h). A result beyond the range is an
// overflow; a division by zero and a power without a real result (a negative base with an exponent
// that is not whole, 0 to a negative power) are faults of their own.
inline Step Combined(Symbol op, Decimal left, Decimal right) {
  switch (op) {
    case Symbol::Plus:
      return InRange(left + right);
    case Symbol::Minus:
      return InRange(left - right);
    case Symbol::Times:
      return InRange(left * right);
    case Symbol::Over:
      if (right.IsZero())
        return Faulty(ErrorKind::DivideByZero);
      return InRange(left / right);
    case Symbol::Power:
      if ((left.IsNegative() && !right.IsInteger()) || (left.IsZero() && right.IsNegative()))
        return Faulty(ErrorKind::InvalidPower);
      return InRange(Power(left, right));
    case Symbol::None:
    case Symbol::Open:
    case Symbol::Close:
    case Symbol::Positive:
    case Symbol::Negative:
      break;
  }
  // No range is split at anything but an operator.
  return Faulty(ErrorKind::BadExpression);
}

// Sine, cosine and tangent take their argument in degrees; the tangent of an odd multiple of 90
// degrees has no value and is an overflow.
inline Step Applied(Function function, Decimal x) {
  switch (function) {
    case Function::Sin:
      return {SineOfDegrees(x)};
    case Function::Cos:
      return {CosineOfDegrees(x)};
    case Function::Tan:
      return InRange(TangentOfDegrees(x));
    case Function::None:
      break;
  }
  // Only names of functions open a call.
  return Faulty(ErrorKind::BadExpression);
}

}  // namespace numora
