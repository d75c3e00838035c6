#pragma once

#include "runtime/Decimal.h"

// The accurate paths: what the decimal library's fast results cannot be trusted to the last digit
// for is worked out in binary floating point of as many bits as it takes (MPFR, seen only by
// runtime/Precise.cpp), with a bound on the error, and rounded to 34 digits once the bound leaves
// one nearest decimal (Ziv's strategy: more bits only when fewer cannot decide).
namespace numora::precise {

// A base other than 0 to an exponent, for a positive base or a whole exponent. A whole exponent
// gives the exact power rounded once, ties to even; any other exponent the nearest decimal but
// where the power lies so close to halfway between two that a thousand bits cannot tell which is
// nearer, where it is one of the two (within one unit of the 34th digit). Beyond the range it is
// BeyondRange(); too small, 0.
Decimal Power(Decimal base, Decimal exponent);

// The functions below give the nearest decimal to the true value but where it lies so close to
// halfway between two that a thousand bits cannot tell which is nearer, where it is one of the two:
// within one unit of the 34th digit always. Each is first worked out in 128-bit integers with a
// bound on its error (a fast path), and by MPFR only where that bound leaves the nearest decimal
// undecided or the argument is beyond the fast path's reach.

// Sine and cosine of an angle in degrees folded into (0, 45] (the cosine: (0, 45)), the angle
// taken to radians with the bits it needs. Most are worked out in 128-bit integers and only
// those that leaves undecided by MPFR.
Decimal SineOfFoldedDegrees(Decimal a);
Decimal CosineOfFoldedDegrees(Decimal a);
// Tangent of an angle in degrees in (0, 90).
Decimal TangentOfDegrees(Decimal t);
// The natural and common logarithms of a value above 0 other than 1, and e to a value.
Decimal NaturalLogarithm(Decimal x);
Decimal CommonLogarithm(Decimal x);
Decimal Exponential(Decimal x);
// The inverse sine and cosine of a value from -1 to 1 other than those two, and the inverse tangent
// of any value, in degrees.
Decimal ArcSineInDegrees(Decimal x);
Decimal ArcCosineInDegrees(Decimal x);
Decimal ArcTangentInDegrees(Decimal x);

}  // namespace numora::precise
