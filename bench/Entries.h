#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace numora::bench {

// One entry as the calculator takes it, and the same computation written for engines that take
// angles in radians.
struct Entry {
  std::string key;          // short name used in benchmark names and tables
  std::string text;         // what the user types into the calculator
  std::string peer;         // the same work for muparser and fparser
  std::string fparserPeer;  // fparser's, where it names the call otherwise (its natural
                            // logarithm is "log"); empty when it is `peer`
  const std::string& FparserText() const { return fparserPeer.empty() ? peer : fparserPeer; }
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

// Which operators typical entries use: all of them with the three functions, or only numbers,
// "+", "-", "*" and brackets (which bc reads the same way).
enum class Mix { AllOperators, PlusMinusTimes };

// Entries of the kinds people type, the same on every run for the same seed: numbers from 1 to
// 99, a third with ".5" or ".25", up to three terms of up to three factors, one level of
// brackets, "sin", "cos" and "tan", and blanks around "+" and "-" in a quarter of them, 5 to 30
// tokens each. Every operand after the first of a chain ends with a digit, so no part of an entry
// that starts with "(" ends with ")" unless the two brackets are one pair; no chain holds two "-"
// or two "/" in a row, so grouping to the left or to the right gives the same value; every divisor
// is a number other than 0 and every tangent is of an angle well away from 90, so that every
// engine takes every entry and reaches the same value.
class TypicalEntries {
 public:
  static constexpr std::uint32_t kSeed = 20261222;
  static constexpr int kFewestTokens = 5;
  static constexpr int kMostTokens = 30;

  explicit TypicalEntries(Mix mix, std::uint32_t seed = kSeed)
      : all_(mix == Mix::AllOperators), rng_(seed) {}

  // The next entry; entries of fewer or more tokens than the bounds are drawn again.
  std::string Next();
  // The tokens of the last entry, as the calculator's token listing shows them.
  int tokens() const { return tokens_; }

 private:
  unsigned Pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }
  void Put(std::string& s, const std::string& piece, int tokens);
  void Op(std::string& s, char op);
  void Number(std::string& s);
  void Sum(std::string& s, int depth, bool digitLast);
  void Term(std::string& s, int depth, bool digitLast);
  void Factor(std::string& s, int depth, bool digitLast);
  void Call(std::string& s);

  bool all_;
  bool blanks_ = false;
  bool angle_ = false;  // within the angle of a sine or cosine
  int tokens_ = 0;
  std::mt19937 rng_;
};

// The first `count` typical entries of the mix, from the usual seed.
std::vector<std::string> TypicalLines(std::size_t count, Mix mix = Mix::AllOperators);

}  // namespace numora::bench
