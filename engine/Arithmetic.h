#pragma once

#include <cstdint>

#include "engine/Errors.h"
#include "engine/Functions.h"
#include "engine/Private.h"
#include "engine/Tokens.h"

namespace numora {

// The arithmetic of one evaluation step (an operator or a function call on its operands),
// under the rules of evaluation at the head of engine/Evaluator.cpp.

// What a step gave: its value, whether that is the step's true value for its operands, or the
// fault it is, whose part then counts as 1. Plain fields, which the evaluation loop keeps in
// registers.
struct Step {
  Decimal value;
  bool exact = true;
  bool faulty = false;
  ErrorKind fault{};
};

inline Step Faulty(ErrorKind kind) {
  return {Decimal(1), true, true, kind};
}

// A value, or an overflow when it lies beyond the range; `inexact` tells whether it was rounded.
inline Step InRange(Decimal value, bool inexact) {
  if (value.beyondRange())
    return Faulty(ErrorKind::Overflow);
  return {value, !inexact};
}

// Every operand and result is a decimal (runtime/Decimal.h). A result beyond the range is an
// overflow; a division by zero and a power without a real result (a negative base with an exponent
// that is not whole, 0 to a negative power) are faults of their own.
inline Step Combined(Symbol op, Decimal left, Decimal right) {
  bool inexact = false;
  switch (op) {
    case Symbol::Plus: {
      const Decimal sum = SumOf(left, right, &inexact);
      return InRange(sum, inexact);
    }
    case Symbol::Minus: {
      const Decimal difference = DifferenceOf(left, right, &inexact);
      return InRange(difference, inexact);
    }
    case Symbol::Times: {
      const Decimal product = ProductOf(left, right, &inexact);
      return InRange(product, inexact);
    }
    case Symbol::Over: {
      if (right.IsZero())
        return Faulty(ErrorKind::DivideByZero);
      const Decimal quotient = QuotientOf(left, right, &inexact);
      return InRange(quotient, inexact);
    }
    case Symbol::Power: {
      if ((left.IsNegative() && !right.IsInteger()) || (left.IsZero() && right.IsNegative()))
        return Faulty(ErrorKind::InvalidPower);
      const Decimal power = Power(left, right, &inexact);
      return InRange(power, inexact);
    }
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

// A function's value (kFunctions), its true value at the function's landmarks; an argument
// outside its domain is an invalid argument of the call.
inline Step Applied(FunctionIndex function, Decimal x) {
  const FunctionRule& rule = kFunctions[function];
  if (!InDomain(rule.domain, x))
    return Faulty(ErrorKind::InvalidArgument);
  const Decimal value = rule.value(x);
  return InRange(value, !rule.exactAt(x, value));
}

}  // namespace numora
