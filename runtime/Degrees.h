#pragma once

#include "runtime/Decimal.h"

namespace numora {

// Sine, cosine and tangent of an angle in degrees, exact at the angles people type: the angle's
// magnitude is first brought into [0, 360) by an exact remainder, whatever its size, and folded
// into the first quadrant with the sign it gives (a negative angle then gives its sign to the sine
// and the tangent), so that sin 30 is 0.5, sin 90 is 1, cos 90 is 0, tan 45 is 1
// and cos 45 is sin 45 exactly. The folded angle goes to radians times pi / 180 to 34 digits.
Decimal SineOfDegrees(Decimal degrees);
Decimal CosineOfDegrees(Decimal degrees);
// The tangent is that sine over that cosine; at odd multiples of 90 degrees, where the cosine is
// 0, it has no value and is BeyondRange().
Decimal TangentOfDegrees(Decimal degrees);

}  // namespace numora
