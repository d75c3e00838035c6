#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Private.h"
#include "engine/Tokens.h"

namespace numora {

// How a token range divides, as the operator scans decide it (the rules of evaluation at the head
// of engine/Evaluator.cpp). The range's last position is never examined.
struct Split {
  Symbol op = Symbol::None;  // the operator split at, None if none
  int position = 0;          // where
  // A scan that a bad bracket decides met one first: the range is a bracket fault.
  bool badBrackets = false;
  int bracketFaults = 0;  // positions below depth 0 that the counting scans met, together
  bool sign = false;      // the range is its first token's sign applied to the rest of it
};

// Which way the scans answer a range: by its length (a walk for a short range, the index for a
// long one), or always the one way. Only the tests force a way, so that every entry of their
// tables runs through each.
enum class ScanPath : std::uint8_t { ByLength, Walk, Index };

// The five operator scans in turn, in the order of the operator table, given what `places` finds
// in a range: Place(op, splitAt), the leftmost or rightmost place of operator `op` at depth 0 past
// the range's first position and before its last (0 if none), and Below(op, end, cap), how many of
// the positions a scan examines before `end` (0: the whole range) fall below depth 0, counted up
// to `cap`. A leftmost scan ends at its split; any other examines the whole range. A range that
// starts with a sign, which no scan looser than a sign splits, is that sign applied to the rest.
template <typename Places>
Split DecideScans(const Places& places, bool startsWithSign, int cap) {
  Split split;
  for (int op = 0; op < kOperatorCount; ++op) {
    const OperatorRule& rule = kOperators[op];
    if (rule.tighterThanSign && startsWithSign) {
      split.sign = true;
      return split;
    }
    const int position = places.Place(op, rule.splitAt);
    const int end = rule.splitAt == SplitAt::Leftmost ? position : 0;
    if (rule.belowZero == BelowZero::Counted) {
      split.bracketFaults += places.Below(op, end, cap);
    } else if (places.Below(op, end, 1) > 0) {
      split.badBrackets = true;
      return split;
    }
    if (position != 0) {
      split.op = rule.symbol;
      split.position = position;
      return split;
    }
  }
  return split;
}

// The evaluator's scans. They answer two questions about a range first..last of `symbols` (one
// entry per token, index 0 unused): how it splits (Find, with fault counts stopped at `cap`) and,
// for a range from "(" to ")", whether those two brackets are one pair (Paired).
//
// A short range, and any range of a short entry, is walked once: one walk serves all five scans,
// since they examine the same positions with the same depths. A long range is answered from an
// index built once per entry, the first time such a range needs it: the bracket depth after every
// position, where the depth next falls below each position's, where each operator next stands at
// each position's depth, and the places by depth of the operators that split at their rightmost. A
// scan then costs a few look-ups instead of a walk, which keeps long chains near-linear.
class IndexedScans {
 public:
  void Prepare(std::span<const Symbol> symbols);
  Split Find(int first, int last, int cap);
  bool Paired(int first, int last);

  // Every IndexedScans answers the one way from now on (the tests' switch).
  static void ForcePath(ScanPath path) { forced_ = path; }

 private:
  // Entries of up to this many tokens are walked whole; in longer ones, ranges shorter than
  // kWalkedRange.
  static constexpr int kWalkedEntry = 128;
  static constexpr int kWalkedRange = 16;

  class Walked;
  class Indexed;

  bool Walks(int first, int last) const;
  void Build();
  int FirstAtDepth(int op, int first, int last) const;
  int LastAtDepth(int op, int first, int last);
  int Negatives(int first, int limit, int cap) const;

  static inline ScanPath forced_ = ScanPath::ByLength;

  std::span<const Symbol> symbols_;
  bool walkAll_ = true;
  // The index.
  bool built_ = false;
  std::vector<std::int32_t> depth_;      // depth_[p]: depth after position p; depth_[0] = 0
  std::vector<std::int32_t> nextBelow_;  // first q > p with depth_[q] < depth_[p]; size if none
  // nextAt_[kOperatorCount * p + op]: first q > p holding operator op with depth_[q] == depth_[p];
  // size if none.
  std::vector<std::int32_t> nextAt_;
  // The places of each operator that splits at its rightmost, grouped by depth and operator, each
  // group in increasing order: group g = kOperatorCount * (d - lowest_) + op is
  // placesAt_[groupStart_[g]..groupStart_[g + 1]).
  std::vector<std::int32_t> placesAt_;
  std::vector<std::int32_t> groupStart_;
  // Per group, where in it the last look-up of LastAtDepth ended, relative to its start.
  std::vector<std::int32_t> lookedUp_;
  int lowest_ = 0;
  std::vector<std::int32_t> lastSeen_;  // building nextAt_: per depth and operator
  std::vector<std::int32_t> stack_;     // building nextBelow_ and placesAt_
};

}  // namespace numora
