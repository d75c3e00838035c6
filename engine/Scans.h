#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Private.h"
#include "engine/Tokens.h"

namespace numora {

// Whether the scan for an operator (by index) splits at its rightmost place; which operators do
// is one of the rules of evaluation at the head of engine/Evaluator.cpp.
constexpr bool SplitsAtRightmost(int operatorIndex) {
  return operatorIndex == 1 || operatorIndex == 3;
}

// How a token range divides, as the five operator scans decide it (the rules of evaluation at the
// head of engine/Evaluator.cpp). The range's last position is never examined.
struct Split {
  Symbol op = Symbol::None;  // the operator split at, None if none
  int position = 0;          // where
  bool badBrackets = false;  // the "*" scan met depth below 0 first: the range is decided by that
  int bracketFaults = 0;     // positions below depth 0 that the "+" and "-" scans met, together
};

// Whether the "(" at `first` is closed by the ")" at `last`: counted from `first`, the depth does
// not come back to 0 before `last`.
inline bool ClosesAtEnd(std::span<const Symbol> symbols, int first, int last) {
  int depth = 0;
  for (int p = first; p < last; ++p) {
    depth += symbols[p] == Symbol::Open ? 1 : symbols[p] == Symbol::Close ? -1 : 0;
    if (depth == 0)
      return false;
  }
  return true;
}

// What one scan for `op` over positions first..end-1 found: its split position (0 if none) and
// the positions below depth 0 it examined, counted up to `cap`. A leftmost scan ends at its split;
// a rightmost one examines every position and splits at the last place found. With `stopAtCap`
// the scan ends when the count reaches the cap, without a split.
struct ScanOutcome {
  int split = 0;
  int negatives = 0;
};
ScanOutcome ScanFor(std::span<const Symbol> symbols, Symbol op, int first, int end, int cap,
                    bool stopAtCap);

// The evaluator's scans. They answer two questions about a range first..last of `symbols` (one
// entry per token, index 0 unused): how it splits (Find, with fault counts stopped at `cap`) and,
// for a range from "(" to ")", whether those two brackets are one pair (Paired).
//
// An entry of kMaskedFrom to kMaskedEntry tokens is answered from bit masks built once per entry,
// bit p standing for position p: for each symbol, the positions holding it, and for each bracket
// depth, the positions at that depth and those below it. A range whose positions never fall below
// the depth before it then splits at the lowest or highest bit of an operator's positions at that
// depth, and two brackets pair when no position between them is back at that depth: a few bit
// operations for each question instead of a walk.
//
// Any other short range, and a short range of a long entry, is answered by one walk, which serves
// all five scans, since they examine the same positions with the same depths. A walk that splits a
// range has also seen how the part left of the split divides, which is the range the evaluator asks
// for next: that answer is memoised for it (one range at a time).
//
// A long range is answered from an index built once per entry, the first time such a range needs
// it: the bracket depth after every position, where the depth next falls below each position's,
// where each operator next stands at each position's depth, and the places of "-" and "/" by
// depth. A scan then costs a few look-ups instead of a walk, which keeps long chains near-linear.
// A long range is first walked kWalkedRange positions for a "+", since a "+" near its start
// decides it before the index is needed.
class IndexedScans {
 public:
  void Prepare(std::span<const Symbol> symbols);
  Split Find(int first, int last, int cap);
  bool Paired(int first, int last);

 private:
  // Entries of up to this many tokens are walked whole; in longer ones, ranges shorter than
  // kWalkedRange.
  static constexpr int kWalkedEntry = 128;
  static constexpr int kWalkedRange = 16;

  // The places at depth 0 the walk noted of one operator: the first, the last two and how many.
  struct Places {
    int first = 0;
    int last = 0;
    int beforeLast = 0;
    int count = 0;
    void Note(int p) {
      if (count++ == 0)
        first = p;
      beforeLast = last;
      last = p;
    }
  };

  // Entries of kMaskedFrom to kMaskedEntry tokens are answered from bit masks (positions 1 to 63
  // of 64 bits); a shorter one is walked in less time than its masks take to build.
  static constexpr int kMaskedFrom = 5;
  static constexpr int kMaskedEntry = 63;

  bool Walked(int first, int last) const { return walkAll_ || last - first < kWalkedRange; }
  void BuildMasks();
  // The positions first..end-1 as bits.
  static std::uint64_t Bits(int first, int end) {
    return ((std::uint64_t{1} << (end - first)) - 1) << first;
  }
  std::uint64_t AtDepth(int depth) const { return atDepth_[depth + depthOffset_]; }
  std::uint64_t BelowDepth(int depth) const { return belowDepth_[depth + depthOffset_]; }
  bool MaskedFind(int first, int last, Split& split) const;
  Split Walk(int first, int last, int cap);
  // Memoises how the left part first..split-1 of a range split at `split` divides, when the
  // noted places decide it; only called when no position before the split fell below depth 0.
  void KeepLeftPart(int first, int split, const Places (&at)[5]);
  bool FindPlusNearStart(int first, int last, int cap, Split& split) const;
  void Build();
  int FirstAtDepth(int op, int first, int last) const;
  int LastAtDepth(int op, int first, int last) const;
  int Negatives(int first, int limit, int cap) const;

  std::span<const Symbol> symbols_;
  bool walkAll_ = true;
  // The masks of an entry of kMaskedFrom to kMaskedEntry tokens.
  bool masked_ = false;
  std::array<std::uint64_t, 8> ofSymbol_{};                 // by Symbol
  std::array<std::int8_t, kMaskedEntry + 1> depthAfter_{};  // depth after each position; [0] = 0
  int depthOffset_ = 0;  // the entry's token count: no depth is further from 0
  std::array<std::uint64_t, 2 * kMaskedEntry + 1> atDepth_{};     // by depth + depthOffset_
  std::array<std::uint64_t, 2 * kMaskedEntry + 1> belowDepth_{};  // likewise
  // The memoised answer of the walk.
  int keptFirst_ = 0;  // its range; 0: none
  int keptLast_ = 0;
  Split kept_;
  // The index.
  bool built_ = false;
  std::vector<std::int32_t> depth_;      // depth_[p]: depth after position p; depth_[0] = 0
  std::vector<std::int32_t> nextBelow_;  // first q > p with depth_[q] < depth_[p]; size if none
  // nextAt_[5 * p + op]: first q > p holding operator op (+ - * / ^) with depth_[q] == depth_[p];
  // size if none.
  std::vector<std::int32_t> nextAt_;
  // The places of "-" and "/", grouped by operator and depth, each group in increasing order:
  // group (op, d) is placesAt_[groupStart_[g]..groupStart_[g + 1]) with g = 2 * (d - lowest)
  // + (op == "/").
  std::vector<std::int32_t> placesAt_;
  std::vector<std::int32_t> groupStart_;
  int lowest_ = 0;
  std::vector<std::int32_t> lastSeen_;  // building nextAt_: per operator and depth
  std::vector<std::int32_t> stack_;     // building nextBelow_ and placesAt_
};

// One walk notes the places of "-", "*", "/" and "^" at depth 0 and the positions below depth 0,
// and the first of those, which ends the "*" scan when it comes before its operator. A "+" at
// depth 0 ends the walk at once: it is scanned first.
inline Split IndexedScans::Walk(int first, int last, int cap) {
  if (first == keptFirst_ && last == keptLast_)
    return kept_;
  Places at[5];  // by operator index; "+" splits at once
  int firstNegative = 0;
  int negatives = 0;
  int depth = 0;
  for (int p = first; p < last; ++p) {
    const Symbol symbol = symbols_[p];
    if (IsBracket(symbol)) {
      depth += symbol == Symbol::Open ? 1 : -1;
    } else if (symbol != Symbol::None && depth == 0 && p != first) {
      if (symbol == Symbol::Plus) {
        if (firstNegative == 0)
          KeepLeftPart(first, p, at);
        Split split;
        split.op = Symbol::Plus;
        split.position = p;
        split.bracketFaults = negatives;
        return split;
      }
      at[OperatorIndexOf(symbol)].Note(p);
    }
    if (depth < 0) {
      if (firstNegative == 0)
        firstNegative = p;
      if (negatives < cap)
        ++negatives;
    }
  }

  // Without a "+" both the "+" and the "-" scan examine every position.
  Split split;
  split.bracketFaults = 2 * negatives;
  if (at[1].count != 0) {
    if (firstNegative == 0)
      KeepLeftPart(first, at[1].last, at);
    split.op = Symbol::Minus;
    split.position = at[1].last;
    return split;
  }
  if (firstNegative != 0) {
    // The "*" scan splits at a "*" before the first position below depth 0, or ends there.
    if (at[2].count != 0 && at[2].first < firstNegative) {
      split.op = Symbol::Times;
      split.position = at[2].first;
    } else {
      split.badBrackets = true;
    }
    return split;
  }
  for (int op = 2; op < 5; ++op) {
    if (at[op].count != 0) {
      split.op = OperatorAt(op);
      split.position = SplitsAtRightmost(op) ? at[op].last : at[op].first;
      KeepLeftPart(first, split.position, at);
      return split;
    }
  }
  return split;
}

// The left part's scans examine its positions first..split-2, which the walk has seen with the
// same depths; a noted place there splits it, in scan order, at the first or last such place.
// Where the walk kept too few places of "-" or "/" to tell the last one before the part's end,
// nothing is memoised. Every position before the split is at depth 0 or above, so nothing there
// is a bracket fault, whatever the cap.
inline void IndexedScans::KeepLeftPart(int first, int split, const Places (&at)[5]) {
  // A part of one or two tokens is walked at next to no cost, and one in brackets is usually
  // scanned without them; neither is memoised.
  if (split - first < 3 ||
      (symbols_[first] == Symbol::Open && symbols_[split - 1] == Symbol::Close))
    return;
  const int end = split - 1;  // the part's last position, which its scans do not examine
  Split answer;
  for (int op = 0; op < 5; ++op) {
    const Places& places = at[op];
    int position = 0;
    if (SplitsAtRightmost(op)) {
      if (places.count >= 1 && places.last < end) {
        position = places.last;
      } else if (places.count >= 2 && places.beforeLast < end) {
        position = places.beforeLast;
      } else if (places.count > 2) {
        return;
      }
    } else if (places.count != 0 && places.first < end) {
      position = places.first;
    }
    if (position != 0) {
      answer.op = OperatorAt(op);
      answer.position = position;
      break;
    }
  }
  keptFirst_ = first;
  keptLast_ = end;
  kept_ = answer;
}

}  // namespace numora
