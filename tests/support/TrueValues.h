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
// digits by MPFR at 512 bits, apart from the calculator's own code: an angle of any size is first
// brought into a turn exactly, in as many bits as its digits need, then taken times pi / 180; at
// multiples of a right angle the sine, cosine and tangent are 0 exactly, and a tangent there
// without a value is matched only by a value beyond the range. Next to 1 and to ±1 (ln, acos) and
// to a right angle (tan), the argument's own rounding to bits counts up to some 10^34 times more in
// the value: 512 bits keep the true value good to far less than 10^-60 units even there.
double UnitsFromTrue(Decimal got, Function function, Decimal x);

// The same for the power x^y, at 512 bits and more for an exponent of many digits.
double UnitsFromTruePower(Decimal got, Decimal x, Decimal y);

}  // namespace numora::test
