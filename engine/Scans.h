#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace numora {

// What one operator scan over a token range found.
struct ScanOutcome {
  int split = 0;  // first position after the range's first with the operator at depth 0; 0 if none
  int negatives = 0;  // positions before the split (or before the range's last) where the bracket
                      // depth is below 0, counted up to the cap asked for
};

// Both scanners find split points of a token range. `symbols` holds one entry per token (index 0
// unused): the symbol of a one-character symbol token, 0 for names and numbers.
//
// Scan(op, first, last, cap, stopAtCap) scans first..last-1 for `op` as the calculator does:
// brackets raise and lower the depth from 0, the first `op` past `first` at depth 0 splits, and
// positions below depth 0 are counted up to `cap`. With `stopAtCap` the scan ends when the count
// reaches the cap, without a split.

// Walks the range position by position; the reference, and the fastest on short entries.
class LinearScans {
 public:
  void Prepare(std::span<const char16_t> symbols) { symbols_ = symbols; }
  ScanOutcome Scan(char16_t op, int first, int last, int cap, bool stopAtCap) const {
    ScanOutcome outcome;
    int depth = 0;
    for (int p = first; p < last; ++p) {
      const char16_t symbol = symbols_[p];
      if (symbol == u'(') {
        ++depth;
      } else if (symbol == u')') {
        --depth;
      } else if (symbol == op && p != first && depth == 0) {
        outcome.split = p;
        return outcome;
      }
      if (depth < 0 && outcome.negatives < cap) {
        ++outcome.negatives;
        if (stopAtCap && outcome.negatives == cap)
          return outcome;
      }
    }
    return outcome;
  }

 private:
  std::span<const char16_t> symbols_;
};

// Answers each scan from an index built once per entry: the bracket depth after every position,
// where the depth next falls below each position's, and the positions of each operator ordered by
// depth. A scan costs a binary search instead of a walk, which keeps long chains near-linear.
class IndexedScans {
 public:
  void Prepare(std::span<const char16_t> symbols);
  ScanOutcome Scan(char16_t op, int first, int last, int cap, bool stopAtCap) const;

 private:
  struct Place {
    std::int32_t depth;
    std::int32_t position;
  };
  std::vector<std::int32_t> depth_;      // depth_[p]: depth after position p; depth_[0] = 0
  std::vector<std::int32_t> nextBelow_;  // first q > p with depth_[q] < depth_[p]; size if none
  std::vector<Place> places_[5];         // per operator + - * / ^, ordered by depth then position
};

}  // namespace numora
