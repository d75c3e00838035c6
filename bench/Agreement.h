#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace numora::bench {

// Whether the three engines read typical lines alike: each line must be taken by all three, and
// the values of fparser (angles in degrees) and muparser (angles turned into radians) must lie
// within a relative 1e-9 of Numora's, or within 1e-9 when the values are below 1: they compute
// in doubles.
struct Disagreement {
  std::size_t line = 0;  // counted from 0
  std::string engine;
  std::string what;  // "rejected: ..." or the two values
};

struct Agreement {
  std::size_t rejected[3] = {};  // Numora, fparser, muparser
  std::size_t differing[3] = {};
  std::vector<Disagreement> first;  // the first twenty, in order
  bool all() const;
};

inline constexpr const char* kEngines[] = {"Numora", "fparser", "muparser"};

Agreement CheckLines(std::span<const std::string> lines);

// Values agree when they differ by no more than `relative` of the larger, or of 1.
bool Agree(double a, double b, double relative);

}  // namespace numora::bench
