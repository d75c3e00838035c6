#include "runtime/Degrees.h"

#include <cmath>
#include <numbers>

namespace numora {

namespace {

double Radians(double degrees) {
  return (degrees * std::numbers::pi) / 180.0;
}

// The angle in [0, 360): fmod keeps the sign of the angle, so a negative remainder goes up by a
// full turn, and a remainder so close below 0 that it rounds to 360 is 0. An angle already in
// range is its own remainder.
double Reduced(double degrees) {
  if (degrees >= 0 && degrees < 360.0)
    return degrees;
  double r = std::fmod(degrees, 360.0);
  if (r < 0)
    r += 360.0;
  if (r == 360.0)
    r = 0;
  return r;
}

// Sine of a folded angle in [0, 90]: exactly 0.5 at 30 degrees, where the sine of the nearest
// radian angle falls just short of it; elsewhere the sine of the angle in radians.
double SineOfFolded(double a) {
  return a == 30 ? 0.5 : std::sin(Radians(a));
}

// Sine of a reduced angle: the third and fourth quadrants are the first two negated, the second
// mirrors the first; past 45 degrees the cosine of the complement is the closer computation.
double SineOfReduced(double r) {
  double sign = 1;
  double a = r;
  if (a > 180) {
    sign = -1;
    a -= 180;
  }
  if (a > 90)
    a = 180 - a;
  return sign * (a <= 45 ? SineOfFolded(a) : std::cos(Radians(90 - a)));
}

// Cosine of a reduced angle: the lower half mirrors the upper, and the second quadrant is the
// first mirrored and negated; from 45 degrees on the sine of the complement is the closer one.
double CosineOfReduced(double r) {
  double sign = 1;
  double a = r;
  if (a > 180)
    a = 360 - a;
  if (a > 90) {
    sign = -1;
    a = 180 - a;
  }
  return sign * (a < 45 ? std::cos(Radians(a)) : SineOfFolded(90 - a));
}

}  // namespace

double SineOfDegrees(double degrees) {
  return SineOfReduced(Reduced(degrees));
}

double CosineOfDegrees(double degrees) {
  return CosineOfReduced(Reduced(degrees));
}

std::optional<double> TangentOfDegrees(double degrees) {
  const double r = Reduced(degrees);
  const double cosine = CosineOfReduced(r);
  if (cosine == 0)
    return std::nullopt;
  return SineOfReduced(r) / cosine;
}

}  // namespace numora
