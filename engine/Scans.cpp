#include "engine/Scans.h"

#include <algorithm>

namespace numora {

// One walk of the range serves every scan: it notes each operator's first and last place at
// depth 0 past the range's first position, how many positions below depth 0 came before that
// first place, and how many there are in all. The first scan in the order splits at its leftmost
// place, so once that place is found nothing further decides the range and the walk ends.
class IndexedScans::Walked {
 public:
  Walked(std::span<const Symbol> symbols, int first, int last) {
    constexpr bool firstEndsAtPlace = kOperators[0].splitAt == SplitAt::Leftmost;
    // The first position is examined for its depth only: it never splits the range. The count
    // below depth 0 is kept in a register while the walk goes on.
    int depth = DepthChange(symbols[first]);
    int below = depth < 0;
    for (int p = first + 1; p < last; ++p) {
      const Symbol symbol = symbols[p];
      depth += DepthChange(symbol);
      const int op = OperatorIndexOf(symbol);
      if ((op >= 0) & (depth == 0)) {
        Seen& seen = at_[static_cast<std::size_t>(op)];
        if (seen.first == 0) {
          seen.first = p;
          seen.belowBefore = below;
        }
        seen.last = p;
        if (op == 0 && firstEndsAtPlace)
          break;
      }
      below += depth < 0;
    }
    below_ = below;
  }

  int Place(int op, SplitAt at) const {
    const Seen& seen = at_[static_cast<std::size_t>(op)];
    return at == SplitAt::Leftmost ? seen.first : seen.last;
  }
  int Below(int op, int end, int cap) const {
    return std::min(end != 0 ? at_[static_cast<std::size_t>(op)].belowBefore : below_, cap);
  }

 private:
  struct Seen {
    int first = 0;
    int last = 0;
    int belowBefore = 0;
  };
  std::array<Seen, kOperatorCount> at_{};
  int below_ = 0;
};

// The index answers the same questions by look-ups (see Build).
class IndexedScans::Indexed {
 public:
  Indexed(IndexedScans& scans, int first, int last) : scans_(scans), first_(first), last_(last) {}

  int Place(int op, SplitAt at) const {
    return at == SplitAt::Leftmost ? scans_.FirstAtDepth(op, first_, last_)
                                   : scans_.LastAtDepth(op, first_, last_);
  }
  int Below(int /*op*/, int end, int cap) const {
    return scans_.Negatives(first_, end != 0 ? end - 1 : last_ - 1, cap);
  }

 private:
  IndexedScans& scans_;
  int first_;
  int last_;
};

void IndexedScans::Prepare(std::span<const Symbol> symbols) {
  symbols_ = symbols;
  walkAll_ = symbols.size() <= kWalkedEntry + 1;
  built_ = false;
}

// Both ways answer every range alike; which one answers is a question of speed only. A range of
// an entry of up to kWalkedEntry tokens, or one shorter than kWalkedRange tokens, is walked; any
// other is answered from the index, built the first time it is needed. The limits keep each way
// where it is the faster one, by whole runs of numora-eval: walking every range makes a long
// chain such as "1-1-..." take time that grows with the square of its length; answering the short
// ranges of long entries from the index too slows the long "mixed" entry; and building the index
// for short entries slows the typical ones (bench/README, figures 2 and 9).
bool IndexedScans::Walks(int first, int last) const {
  switch (forced_) {
    case ScanPath::Walk:
      return true;
    case ScanPath::Index:
      return false;
    case ScanPath::ByLength:
      break;
  }
  return walkAll_ || last - first < kWalkedRange;
}

Split IndexedScans::Find(int first, int last, int cap) {
  const bool startsWithSign = IsSign(symbols_[first]);
  if (Walks(first, last))
    return DecideScans(Walked(symbols_, first, last), startsWithSign, cap);
  if (!built_)
    Build();
  return DecideScans(Indexed(*this, first, last), startsWithSign, cap);
}

// The "(" at `first` and the ")" at `last` are one pair when, counted from the "(", the depth does
// not come back to 0 before the ")": from the index, when the depth next falls below the one
// before the "(" no earlier than at `last`.
bool IndexedScans::Paired(int first, int last) {
  if (Walks(first, last)) {
    int depth = 0;
    for (int p = first; p < last; ++p) {
      depth += DepthChange(symbols_[p]);
      if (depth == 0)
        return false;
    }
    return true;
  }
  if (!built_)
    Build();
  return nextBelow_[static_cast<std::size_t>(first)] >= last;
}

void IndexedScans::Build() {
  built_ = true;
  const std::span<const Symbol> symbols = symbols_;
  const int count = static_cast<int>(symbols.size()) - 1;
  depth_.assign(symbols.size(), 0);
  int lowest = 0;
  int highest = 0;
  for (int p = 1; p <= count; ++p) {
    depth_[p] = depth_[p - 1] + DepthChange(symbols[p]);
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
  // depth and operator the nearest place seen so far.
  const int depths = highest - lowest + 1;
  lastSeen_.assign(static_cast<std::size_t>(kOperatorCount * depths), count + 1);
  nextAt_.resize(static_cast<std::size_t>(kOperatorCount * (count + 1)));
  for (int p = count; p >= 0; --p) {
    std::int32_t* seen =
        &lastSeen_[static_cast<std::size_t>(kOperatorCount * (depth_[p] - lowest))];
    std::copy_n(seen, kOperatorCount, &nextAt_[static_cast<std::size_t>(kOperatorCount * p)]);
    const int op = OperatorIndexOf(symbols[p]);
    if (p > 0 && op >= 0)
      seen[op] = p;
  }

  // The places of each operator that splits at its rightmost, by depth: counted per group, then
  // laid out in order.
  lowest_ = lowest;
  groupStart_.assign(static_cast<std::size_t>(kOperatorCount * depths + 1), 0);
  const auto group = [&](int p) -> std::ptrdiff_t {
    const int op = OperatorIndexOf(symbols[p]);
    if (op < 0 || kOperators[op].splitAt != SplitAt::Rightmost)
      return -1;
    return kOperatorCount * (depth_[p] - lowest) + op;
  };
  for (int p = 1; p <= count; ++p) {
    if (const std::ptrdiff_t g = group(p); g >= 0)
      ++groupStart_[static_cast<std::size_t>(g) + 1];
  }
  for (std::size_t g = 1; g < groupStart_.size(); ++g)
    groupStart_[g] += groupStart_[g - 1];
  placesAt_.resize(static_cast<std::size_t>(groupStart_.back()));
  stack.assign(groupStart_.begin(), groupStart_.end() - 1);  // next free place of each group
  for (int p = 1; p <= count; ++p) {
    if (const std::ptrdiff_t g = group(p); g >= 0)
      placesAt_[static_cast<std::size_t>(stack[static_cast<std::size_t>(g)]++)] = p;
  }
  lookedUp_.assign(groupStart_.size() - 1, 0);
}

// Depths relative to the range are depth_ minus the depth before it, so an operator at depth 0 of
// the range stands at depth_[first - 1]: the first such place past `first` before `last`.
int IndexedScans::FirstAtDepth(int op, int first, int last) const {
  int at = nextAt_[static_cast<std::size_t>(kOperatorCount * (first - 1) + op)];
  // An operator at the range's first position never splits it; it stands at the same depth, so
  // the next one at that depth is found from there.
  if (at == first)
    at = nextAt_[static_cast<std::size_t>(kOperatorCount * first + op)];
  return at < last ? at : 0;
}

// The last place before `last`, past `first`, among the places of the operator at the range's
// depth: galloping from where the group's last look-up ended, then halving. The parts of a range
// are looked up one next to the other (the left side of a split at the rightmost "-" ends just
// before it), so most look-ups take a step or two, where halving the whole group took a step per
// halving and made the time per character of the longest chains of "-" and "/" grow with their
// length (bench/README, figure 2).
int IndexedScans::LastAtDepth(int op, int first, int last) {
  const std::size_t g =
      static_cast<std::size_t>(kOperatorCount * (depth_[first - 1] - lowest_) + op);
  const std::int32_t* const begin = placesAt_.data() + groupStart_[g];
  const std::int32_t* const end = placesAt_.data() + groupStart_[g + 1];
  const std::int32_t* const at = begin + lookedUp_[g];
  // The first place at or past `last` lies in low..high.
  const std::int32_t* low = begin;
  const std::int32_t* high = end;
  std::ptrdiff_t passed = 0;
  std::ptrdiff_t step = 1;
  if (at < end && *at < last) {
    while (step < end - at && at[step] < last) {
      passed = step;
      step *= 2;
    }
    low = at + passed + 1;
    high = at + std::min(step, end - at);
  } else {
    while (step <= at - begin && at[-step] >= last) {
      passed = step;
      step *= 2;
    }
    low = step <= at - begin ? at - step + 1 : begin;
    high = at - passed;
  }
  const std::int32_t* const before = std::lower_bound(low, high, last);
  lookedUp_[g] = static_cast<std::int32_t>(before - begin);
  return before != begin && *(before - 1) > first ? *(before - 1) : 0;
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

}  // namespace numora
