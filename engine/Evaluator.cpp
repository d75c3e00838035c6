#include "engine/Evaluator.h"

#include <optional>

#include "engine/StepRecord.h"

namespace numora {

// The rules of evaluation. Every other description of them in the code points here.
//
// An entry is split into tokens: names (runs of letters), numbers (runs of digits, "." and ",",
// which may end in an exponent: "E" or "e", an optional sign and digits, as in 1.5E+05) and
// one-character symbols; blanks (a blank, a tab, a no-break space, a thin space) do not count,
// and "×" and "⋅" read as "*", "÷" as "/", "−" as "-". A "+" or "-" is a sign when it is the
// entry's first token or follows "(", an operator, a sign or a function's name; every other one is
// an operator. An entry that is empty, longer than 32,766
// characters (counted before blanks are dropped) or holds a number with a second "." or a "," is
// not evaluated. A range of tokens first..last (the whole entry to begin with) is evaluated by the
// first of these five steps that applies:
//
//  1. Brackets: a range from "(" to ")" whose two brackets are one pair (counted from the "(", the
//     depth does not come back to 0 before the ")") is evaluated without them; "()" is a bracket
//     fault. In "(1)+(2)" the first and last brackets are no pair, so step 3 splits it.
//  2. A single token: a number is its value, a decimal of 34 significant digits (runtime/Decimal.h;
//     beyond ±9.999…E+6144 an overflow); the constants pi and e are theirs, and ans is the value
//     the entry was handed (that of the newest entry that had one); any other name, a symbol or a
//     sign alone is out of place. Names are read in any letter case.
//  3. An operator split. Five scans look for an operator, in this order: "+", "-", "*", "/", "^"
//     (looser to tighter). Each walks the range from its first position to the one before its
//     last, with a bracket depth from 0 that "(" raises and ")" lowers; an operator at depth 0
//     past the first position splits the range into its left and right sides, and a sign never
//     does. "+", "*" and "^" split at their leftmost such place, so "^" groups to the right
//     (2^3^2 is 2^(3^2)); "-" and "/" at their rightmost, so they group to the left (8-3-2 is
//     (8-3)-2, 8/4/2 is (8/4)/2). Each position below depth 0 that the "+" and "-" scans examine
//     is a bracket fault of the range, and the scans go on; the "*" scan ends at the first such
//     position, which decides the range as a bracket fault unless a "*" split came before it.
//     Between the "/" scan and the "^" scan, a range whose first token is a sign is that sign
//     applied to the rest of the range: -2^2 is -(2^2), 2^-2 is 2^(-2), 2*-3 is 2*(-3).
//  4. A function: a name of the function table (kFunctions in engine/Functions.h: sin, cos, tan,
//     sqrt, abs, ln, log, exp, asin, acos, atan), applied to the rest of the range as its argument
//     (sin30 is sin(30), sin-30 is sin(-30), sqrt16+9 is sqrt(16) + 9); angles are in degrees. An
//     argument outside the function's domain is an invalid argument of the call.
//  5. Otherwise the range is a bad expression.
//
// The operator table in engine/Tokens.h (kOperators) holds the order of the scans, where each
// splits, how a bad bracket stops it and which operators are signs where a sign may stand.
// Every fault is recorded as a row with its range and never stops the evaluation: the faulty
// range counts as 1. The arithmetic of each step, and its faults, is in engine/Arithmetic.h.
// A left side is evaluated before its right side.

// A range of one token is a number, or else a name or symbol out of place; a number beyond the
// range of decimals is an overflow.
inline Decimal Evaluator::SingleToken(int k, bool& exact) {
  if (tokens_->ClassOf(k) != TokenClass::Number) [[unlikely]]
    return NamedValue(k, exact);
  const Decimal number = tokens_->Number(k);
  exact = true;
  if (number.beyondRange()) [[unlikely]]
    return RecordFault(ErrorKind::Overflow, k, k);
  exact = tokens_->ReadExactly(k);
  return number;
}

// A name alone is a constant or ans, read in any letter case, or else out of place, as is a symbol
// alone. A constant is rounded; ans is as exact as the answer it stands for.
Decimal Evaluator::NamedValue(int k, bool& exact) {
  const Named named =
      tokens_->ClassOf(k) == TokenClass::Name ? LookUpName(tokens_->Text(k)) : Named{};
  switch (named.kind) {
    case Named::Kind::Constant:
      knownNames_.push_back(k);
      exact = false;
      return kConstants[named.index].value;
    case Named::Kind::Answer:
      knownNames_.push_back(k);
      readAnswer_ = true;
      exact = answer_.exact;
      return answer_.value;
    case Named::Kind::None:
    case Named::Kind::Function:
      break;
  }
  exact = true;
  return RecordFault(ErrorKind::NotDefined, k, k);
}

// An operator's step; a fault is recorded for the operation's range. The result is exact when both
// operands are and the step gave its true value.
Decimal Evaluator::Combine(Symbol op, Decimal left, Decimal right, bool leftExact, bool& exact,
                           int first, int last) {
  const Step step = Combined(op, left, right);
  if (step.faulty) [[unlikely]] {
    exact = true;
    return RecordFault(step.fault, first, last);
  }
  exact = leftExact && exact && step.exact;
  if (steps_ != nullptr) [[unlikely]]
    NoteStep(first, last, step.value, exact, std::nullopt);
  return step.value;
}

// The parts are evaluated on an explicit stack, so the deepest nesting costs memory, not call
// depth; the scans (engine/Scans.h) answer steps 1 and 3.
Decimal Evaluator::Evaluate(const Tokens& tokens, const Answer& answer) {
  tokens_ = &tokens;
  answer_ = answer;
  readAnswer_ = false;
  faults_.clear();
  knownNames_.clear();
  IndexedScans& scans = scans_;
  scans.Prepare(tokens.symbols());
  const std::span<const Symbol> symbols = tokens.symbols();
  // Every waiting frame belongs to a token of its own (its operator or function name), so the stack
  // never holds more frames than the entry has tokens; it is sized once and used without growing.
  if (frames_.size() <= static_cast<std::size_t>(tokens.count()))
    frames_.resize(static_cast<std::size_t>(tokens.count()) + 1);
  std::size_t waiting = 0;
  int first = 1;
  int last = tokens.count();
  Decimal value;
  bool exact = true;
  for (;;) {
    // Settle first..last, or open frames for its parts and go on with the first part.
    bool opened = false;
    for (;;) {
      if (symbols[first] == Symbol::Open && symbols[last] == Symbol::Close &&
          scans.Paired(first, last)) {
        if (first + 1 < last) {
          ++first;
          --last;
          continue;
        }
        value = RecordFault(ErrorKind::BadParentheses, first, last);
        exact = true;
        break;
      }
      if (first == last) {
        value = SingleToken(first, exact);
        break;
      }

      const Split split = scans.Find(first, last, RowsLeft());
      // These faults leave the range to the split or to the fault that follows them.
      for (int i = 0; i < split.bracketFaults; ++i) {
        AppendError(ErrorKind::BadParentheses, first, last);
      }
      if (split.badBrackets) {
        value = RecordFault(ErrorKind::BadParentheses, first, last);
        exact = true;
        break;
      }
      if (split.op != Symbol::None) {
        if (split.position == first + 1) {
          // A left side of one token is settled at once; only the right side waits, unless it is
          // one token too.
          bool leftExact = true;
          const Decimal left = SingleToken(first, leftExact);
          if (split.position + 1 == last) {
            const Decimal right = SingleToken(last, exact);
            value = Combine(split.op, left, right, leftExact, exact, first, last);
            break;
          }
          frames_[waiting++] =
              Frame{Frame::Phase::Right, first, last, split.position, split.op, 0, left, leftExact};
          first = split.position + 1;
        } else {
          frames_[waiting++] =
              Frame{Frame::Phase::Left, first, last, split.position, split.op, 0, {}, true};
          last = split.position - 1;
        }
        opened = true;
        break;
      }

      if (split.sign) {
        // The sign waits for its operand, the rest of the range.
        const auto recorded = static_cast<int>(steps_ != nullptr ? steps_->size() : 0);
        frames_[waiting++] =
            Frame{Frame::Phase::Sign, first, last, recorded, symbols[first], 0, {}, true};
        ++first;
        opened = true;
        break;
      }

      const Named named =
          tokens.ClassOf(first) == TokenClass::Name ? LookUpName(tokens.Text(first)) : Named{};
      if (named.kind == Named::Kind::Function) {
        knownNames_.push_back(first);
        frames_[waiting++] =
            Frame{Frame::Phase::Argument, first, last, 0, Symbol::None, named.index, {}, true};
        ++first;
        opened = true;
        break;
      }
      value = RecordFault(ErrorKind::BadExpression, first, last);
      exact = true;
      break;
    }
    if (opened)
      continue;

    // Hand the settled value to the waiting frames, innermost first.
    bool resumed = false;
    while (waiting > 0 && !resumed) {
      Frame& frame = frames_[waiting - 1];
      switch (frame.phase) {
        case Frame::Phase::Left:
          frame.left = value;
          frame.leftExact = exact;
          frame.phase = Frame::Phase::Right;
          first = frame.split + 1;
          last = frame.last;
          resumed = true;
          break;
        case Frame::Phase::Right: {
          value =
              Combine(frame.op, frame.left, value, frame.leftExact, exact, frame.first, frame.last);
          --waiting;
          break;
        }
        case Frame::Phase::Argument: {
          value = Apply(frame.function, value, exact, frame.first, frame.last);
          --waiting;
          break;
        }
        case Frame::Phase::Sign: {
          value = ApplySign(frame, value, exact);
          --waiting;
          break;
        }
      }
    }
    if (!resumed) {
      exact_ = exact;
      return value;
    }
  }
}

// A fault is recorded for its range, which counts as 1.
Decimal Evaluator::RecordFault(ErrorKind kind, int first, int last) {
  AppendError(kind, first, last);
  const Decimal one = Faulty(kind).value;
  if (steps_ != nullptr) [[unlikely]]
    NoteStep(first, last, one, true, kind);
  return one;
}

// A settled range is a step of the evaluation, when steps are recorded.
void Evaluator::NoteStep(int first, int last, Decimal value, bool exact,
                         std::optional<ErrorKind> fault) {
  steps_->push_back({first, last, value, exact, fault});
}

// A fault is recorded with the token range it concerns; past the row cap one "Too many errors"
// row stands for all later faults.
void Evaluator::AppendError(ErrorKind kind, int first, int last) {
  if (faults_.size() < kMaxRecordedRows) {
    faults_.push_back({kind, first, last});
  } else if (faults_.size() == kMaxRecordedRows) {
    faults_.push_back({ErrorKind::TooManyErrors, 0, 0});
  }
}

// How many more fault rows a scan may count: the rows left under the cap and the one that records
// "Too many errors".
int Evaluator::RowsLeft() const {
  return faults_.size() > kMaxRecordedRows
             ? 0
             : static_cast<int>(kMaxRecordedRows - faults_.size()) + 1;
}

// A sign applied to its operand's value. It is no step of its own: when steps are recorded, the
// step that settled the operand, unless that is a fault, takes in the sign and stands for the
// signed range.
Decimal Evaluator::ApplySign(const Frame& frame, Decimal value, bool exact) {
  const Decimal signedValue = frame.op == Symbol::Negative ? -value : value;
  if (steps_ != nullptr && steps_->size() > static_cast<std::size_t>(frame.split) &&
      !steps_->back().fault) {
    steps_->back() = {frame.first, frame.last, signedValue, exact, std::nullopt};
  }
  return signedValue;
}

// A function call's step; a fault is recorded for the call's range. The value is exact when the
// argument is and the function gave its true value there.
Decimal Evaluator::Apply(FunctionIndex function, Decimal x, bool& exact, int first, int last) {
  const Step step = Applied(function, x);
  if (step.faulty) {
    exact = true;
    return RecordFault(step.fault, first, last);
  }
  exact = exact && step.exact;
  if (steps_ != nullptr) [[unlikely]]
    NoteStep(first, last, step.value, exact, std::nullopt);
  return step.value;
}

}  // namespace numora
