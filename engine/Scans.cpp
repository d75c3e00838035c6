#include "engine/Scans.h"

#include <algorithm>

namespace numora {

// One scan, as the rules of evaluation at the head of engine/Evaluator.cpp read; every position
// below depth 0 counts, up to the cap.
ScanOutcome ScanFor(std::span<const Symbol> symbols, Symbol op, int first, int end, int cap,
                    bool stopAtCap) {
  const bool rightmost = SplitsAtRightmost(OperatorIndexOf(op));
  ScanOutcome outcome;
  int depth = 0;
  for (int p = first; p < end; ++p) {
    const Symbol symbol = symbols[p];
    if (symbol == Symbol::Open) {
      ++depth;
    } else if (symbol == Symbol::Close) {
      --depth;
    } else if (symbol == op && p != first && depth == 0) {
      outcome.split = p;
      if (!rightmost)
        return outcome;
    }
    if (depth < 0 && outcome.negatives < cap) {
      ++outcome.negatives;
      if (stopAtCap && outcome.negatives == cap) {
        outcome.split = 0;
        return outcome;
      }
    }
  }
  return outcome;
}

// A long range is answered from the index: the "(" at `first` closes where the depth next falls
// below the one it opened.
bool IndexedScans::Paired(int first, int last) {
  // From the "(" on, the depth stays above the one before it until it comes back to it.
  if (masked_)
    return (AtDepth(depthAfter_[first - 1]) & Bits(first, last)) == 0;
  if (Walked(first, last))
    return ClosesAtEnd(symbols_, first, last);
  if (!built_)
    Build();
  return nextBelow_[first] >= last;
}

void IndexedScans::Prepare(std::span<const Symbol> symbols) {
  symbols_ = symbols;
  walkAll_ = symbols.size() <= kWalkedEntry + 1;
  keptFirst_ = 0;
  built_ = false;
  masked_ = symbols.size() >= kMaskedFrom + 1 && symbols.size() <= kMaskedEntry + 1;
  if (masked_)
    BuildMasks();
}

// One pass over the positions: each sets its bit in the mask of its symbol, and notes the depth
// after it. The depth changes at brackets only, so the positions from one bracket up to the next
// join the mask of their depth together; a depth's mask is cleared when the depth is first
// reached. The masks of the depths below each depth are then gathered from the lowest up.
void IndexedScans::BuildMasks() {
  const std::span<const Symbol> symbols = symbols_;
  const int count = static_cast<int>(symbols.size()) - 1;
  ofSymbol_.fill(0);
  std::uint64_t* const at = atDepth_.data() + count;  // by depth; no depth is further from 0
  at[0] = 0;
  int depth = 0;
  int lowest = 0;
  int highest = 0;
  int run = 1;  // where the positions at the current depth begin
  for (int p = 1; p <= count; ++p) {
    const Symbol symbol = symbols[p];
    ofSymbol_[static_cast<std::size_t>(symbol)] |= std::uint64_t{1} << p;
    if (IsBracket(symbol)) {
      at[depth] |= Bits(run, p);
      run = p;
      depth += symbol == Symbol::Open ? 1 : -1;
      if (depth > highest || depth < lowest)
        at[depth] = 0;
      lowest = std::min(lowest, depth);
      highest = std::max(highest, depth);
    }
    depthAfter_[p] = static_cast<std::int8_t>(depth);
  }
  at[depth] |= Bits(run, count + 1);
  depthOffset_ = count;
  std::uint64_t below = 0;
  for (int d = lowest; d <= highest; ++d) {
    belowDepth_[static_cast<std::size_t>(d + count)] = below;
    below |= at[d];
  }
}

// The range's operators at depth 0 are those at the depth before it, when none of its positions
// falls below that depth; otherwise it is walked.
bool IndexedScans::MaskedFind(int first, int last, Split& split) const {
  const int base = depthAfter_[first - 1];
  if ((BelowDepth(base) & Bits(first, last)) != 0)
    return false;
  const std::uint64_t places = AtDepth(base) & Bits(first + 1, last);
  for (int op = 0; op < 5; ++op) {
    const Symbol symbol = OperatorAt(op);
    const std::uint64_t at = ofSymbol_[static_cast<std::size_t>(symbol)] & places;
    if (at != 0) {
      split.op = symbol;
      split.position = SplitsAtRightmost(op) ? 63 - std::countl_zero(at) : std::countr_zero(at);
      return true;
    }
  }
  return true;
}

void IndexedScans::Build() {
  built_ = true;
  const std::span<const Symbol> symbols = symbols_;
  const int count = static_cast<int>(symbols.size()) - 1;
  depth_.assign(symbols.size(), 0);
  int lowest = 0;
  int highest = 0;
  for (int p = 1; p <= count; ++p) {
    depth_[p] = depth_[p - 1] + (symbols[p] == Symbol::Open) - (symbols[p] == Symbol::Close);
    lowest = std::min(lowest, depth_[p]);
    highest = std::max(highest, depth_[p]);
  }

  // Where the depth next falls below each position's: a monotonic stack from the right.
  nextBelow_.assign(symbols.size(), count + 1);
  std::vector<std::int32_t>& stack = stack_;
  stack.clear();
  for (int p = count; p >= 0; --p) {
    while (!stack.empty() && depth_[stack.back()] >= depth_[p])
      stack.pop_back();
    if (!stack.empty())
      nextBelow_[p] = stack.back();
    stack.push_back(p);
  }

  // Where each operator next stands at each position's depth: from the right, remembering per
  // operator and depth the nearest place seen so far.
  const int depths = highest - lowest + 1;
  lastSeen_.assign(static_cast<std::size_t>(5 * depths), count + 1);
  nextAt_.resize(static_cast<std::size_t>(5 * (count + 1)));
  for (int p = count; p >= 0; --p) {
    std::int32_t* seen = &lastSeen_[static_cast<std::size_t>(5 * (depth_[p] - lowest))];
    std::copy_n(seen, 5, &nextAt_[static_cast<std::size_t>(5 * p)]);
    const int op = OperatorIndexOf(symbols[p]);
    if (p > 0 && op >= 0)
      seen[op] = p;
  }

  // The places of "-" and "/" by operator and depth: counted per group, then laid out in order.
  lowest_ = lowest;
  groupStart_.assign(static_cast<std::size_t>(2 * depths + 1), 0);
  const auto group = [&](int p) {
    return static_cast<std::size_t>(2 * (depth_[p] - lowest) + (symbols[p] == Symbol::Over));
  };
  for (int p = 1; p <= count; ++p) {
    if (symbols[p] == Symbol::Minus || symbols[p] == Symbol::Over)
      ++groupStart_[group(p) + 1];
  }
  for (std::size_t g = 1; g < groupStart_.size(); ++g)
    groupStart_[g] += groupStart_[g - 1];
  placesAt_.resize(static_cast<std::size_t>(groupStart_.back()));
  stack.assign(groupStart_.begin(), groupStart_.end() - 1);  // next free place of each group
  for (int p = 1; p <= count; ++p) {
    if (symbols[p] == Symbol::Minus || symbols[p] == Symbol::Over)
      placesAt_[static_cast<std::size_t>(stack[group(p)]++)] = p;
  }
}

// Depths relative to the range are depth_ minus the depth before it, so an operator at depth 0 of
// the range stands at depth_[first - 1]: the first such place past `first` before `last`.
int IndexedScans::FirstAtDepth(int op, int first, int last) const {
  int at = nextAt_[static_cast<std::size_t>(5 * (first - 1) + op)];
  // An operator at the range's first position never splits it; it stands at the same depth, so
  // the next one at that depth is found from there.
  if (at == first)
    at = nextAt_[static_cast<std::size_t>(5 * first + op)];
  return at < last ? at : 0;
}

// The last place of "-" or "/" (operator index 1 or 3) at depth 0 of the range past `first`
// before `last`: found by halving in the places of that operator at the range's depth.
int IndexedScans::LastAtDepth(int op, int first, int last) const {
  const std::size_t g = static_cast<std::size_t>(2 * (depth_[first - 1] - lowest_) + (op == 3));
  const auto begin = placesAt_.begin() + groupStart_[g];
  const auto end = placesAt_.begin() + groupStart_[g + 1];
  const auto after = std::lower_bound(begin, end, last);
  if (after == begin)
    return 0;
  const int at = *(after - 1);
  return at > first ? at : 0;
}

// The positions first..limit below the range's starting depth, counted up to the cap by jumping
// from one fall below that depth to the next.
int IndexedScans::Negatives(int first, int limit, int cap) const {
  const int base = depth_[first - 1];
  int count = 0;
  int q = nextBelow_[first - 1];
  while (q <= limit && count < cap) {
    ++count;
    // One step on stays below the depth unless a bracket brings it back to it exactly.
    if (q + 1 > limit)
      break;
    q = depth_[q + 1] < base ? q + 1 : nextBelow_[q + 1];
  }
  return count;
}

// The "+" scan ends at the first "+" at depth 0; when that stands near the range's start, a short
// walk finds it, with the positions below depth 0 before it.
bool IndexedScans::FindPlusNearStart(int first, int last, int cap, Split& split) const {
  const ScanOutcome plus =
      ScanFor(symbols_, Symbol::Plus, first, std::min(last, first + kWalkedRange), cap, false);
  if (!plus.split)
    return false;
  split.op = Symbol::Plus;
  split.position = plus.split;
  split.bracketFaults = plus.negatives;
  return true;
}

Split IndexedScans::Find(int first, int last, int cap) {
  Split split;
  if (masked_ && MaskedFind(first, last, split))
    return split;
  if (Walked(first, last))
    return Walk(first, last, cap);
  if (FindPlusNearStart(first, last, cap, split))
    return split;
  if (!built_)
    Build();
  // The "+" scan examines the positions up to its split, the "-" scan all of them.
  for (int op = 0; op < 2; ++op) {
    const bool rightmost = SplitsAtRightmost(op);
    const int at = rightmost ? LastAtDepth(op, first, last) : FirstAtDepth(op, first, last);
    split.bracketFaults += Negatives(first, at && !rightmost ? at - 1 : last - 1, cap);
    if (at) {
      split.op = OperatorAt(op);
      split.position = at;
      return split;
    }
  }
  // The "*" scan ends at the first position below depth 0 unless it splits before it; the "/"
  // and "^" scans therefore never meet one.
  for (int op = 2; op < 5; ++op) {
    const bool rightmost = SplitsAtRightmost(op);
    const int at = rightmost ? LastAtDepth(op, first, last) : FirstAtDepth(op, first, last);
    if (Negatives(first, at && !rightmost ? at - 1 : last - 1, 1) > 0) {
      split.badBrackets = true;
      return split;
    }
    if (at) {
      split.op = OperatorAt(op);
      split.position = at;
      return split;
    }
  }
  return split;
}

}  // namespace numora
