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

}  // namespace numora::precise
