#pragma once

#include <cstdint>

#include "engine/Errors.h"
#include "engine/Functions.h"
#include "engine/Private.h"
#include "engine/Tokens.h"

namespace numora {

// The arithmetic of one evaluation step (an operator or a function call on its operands),
// under the rules of evaluation at the head of engine/Evaluator.cpp.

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

// A function's value (kFunctions); an argument outside its domain is an invalid argument of the
// call.
inline Step Applied(FunctionIndex function, Decimal x) {
  const FunctionRule& rule = kFunctions[function];
  if (!InDomain(rule.domain, x))
    return Faulty(ErrorKind::InvalidArgument);
  return InRange(rule.value(x));
}

}  // namespace numora
