#pragma once

#include <optional>

namespace numora {

// Sine, cosine and tangent of an angle in degrees, exact at the angles people type: the angle is
// first brought into [0, 360) and folded into the first quadrant with the sign it gives, so that
// sin 30 is 0.5, cos 90 is 0 and tan 45 is 1 exactly. The folded angle goes to radians with the
// double nearest to pi, multiplied first and then divided by 180; a sine at a folded 30 degrees is
// 0.5 itself.
double SineOfDegrees(double degrees);
double CosineOfDegrees(double degrees);
// The tangent is that sine over that cosine; at 90 and 270 degrees, where the cosine is 0, it has
// no value.
std::optional<double> TangentOfDegrees(double degrees);

}  // namespace numora
