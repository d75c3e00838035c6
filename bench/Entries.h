#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace numora::bench {

// One entry as the calculator takes it, and the same computation written for engines that take
// angles in radians.
struct Entry {
  std::string key;   // short name used in benchmark names and tables
  std::string text;  // what the user types into the calculator
  std::string peer;  // the same work for muparser and fparser
};

// The short calculator entries of the one-shot figure.
std::vector<Entry> OneShotEntries();

// The families of long entries of the growth figure.
enum class Family { Plus, Minus, Times, Over, Power, Nested, Mixed, Errors };
inline constexpr Family kFamilies[] = {Family::Plus,  Family::Minus, Family::Times,
                                       Family::Over,  Family::Power, Family::Nested,
                                       Family::Mixed, Family::Errors};
inline constexpr std::size_t kGrowthLengths[] = {100, 1000, 10000, 32766};

const char* FamilyName(Family family);

// An entry of exactly `length` characters from the family.
Entry GrowthEntry(Family family, std::size_t length);

// Rewrites every "sin(x)", "cos(x)" and "tan(x)" as "sin(x*pi/180)", with pi written out: the
// calculator takes angles in degrees, the other engines take radians.
std::string DegreesAsRadians(const std::string& text);

}  // namespace numora::bench
