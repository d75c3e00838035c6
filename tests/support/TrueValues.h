#pragma once

#include "runtime/Decimal.h"

namespace numora::test {

// The calculator's functions of one argument, and the power.
enum class Function {
  Sine,
  Cosine,
  Tangent,
  NaturalLogarithm,
  CommonLogarithm,
  Exponential,
  ArcSine,
  ArcCosine,
  ArcTangent,
  SquareRoot,
};

// How far `got` lies from the true value of the function at `x` (angles in degrees), in units of
// the true value's 34th significant digit. The true value is worked out from the argument's exact
// digits by MPFR at 256 bits, straight from the definition (the angle times pi / 180), apart from
// the calculator's own code.
double UnitsFromTrue(Decimal got, Function function, Decimal x);

// The same for the power x^y.
double UnitsFromTruePower(Decimal got, Decimal x, Decimal y);

}  // namespace numora::test
