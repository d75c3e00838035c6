#pragma once

#include "runtime/Decimal.h"

namespace numora {

// Sine, cosine and tangent of an angle in degrees, exact at the angles people type: the angle's
// magnitude is first brought into [0, 360) by an exact remainder, whatever its size, and folded
// into the first quadrant with the sign it gives (a negative angle then gives its sign to the sine
// and the tangent), so that sin 30 is 0.5, sin 90 is 1, cos 90 is 0, tan 45 is 1
// and cos 45 is sin 45 exactly. Elsewhere each is within one unit of the 34th digit of the
// function of the angle (the folded angle goes to radians with the bits it needs).
Decimal SineOfDegrees(Decimal degrees);
Decimal CosineOfDegrees(Decimal degrees);
// At odd multiples of 90 degrees, where the cosine is 0, the tangent has no value and is
// BeyondRange().
Decimal TangentOfDegrees(Decimal degrees);

// The inverse sine and cosine of a value from -1 to 1 and the inverse tangent of any value, in
// degrees, exact where the angle is a whole number of degrees: asin 0.5 is 30, asin 1 is 90,
// acos 0 is 90, acos -1 is 180, atan 1 is 45, with the signs the arguments give. Elsewhere within
// one unit of the 34th digit.
Decimal ArcSineInDegrees(Decimal x);
Decimal ArcCosineInDegrees(Decimal x);
Decimal ArcTangentInDegrees(Decimal x);

}  // namespace numora
