#include "engine/Evaluator.h"

#include <cmath>
#include <optional>

#include "runtime/Degrees.h"
#include "runtime/NumberText.h"
#include "runtime/Text.h"

namespace numora {

namespace {

// Entries of up to this many tokens are scanned by one walk per range; longer ones through the
// index.
constexpr int kOnePassTokens = 128;

}  // namespace

// Names of the functions, in any letter case.
Evaluator::Function Evaluator::FunctionNamed(std::u16string_view name) {
  if (name.size() != 3)
    return Function::None;
  const char16_t lower[3] = {LowerCase(name[0]), LowerCase(name[1]), LowerCase(name[2])};
  const std::u16string_view folded(lower, 3);
  if (folded == u"sin")
    return Function::Sin;
  if (folded == u"cos")
    return Function::Cos;
  if (folded == u"tan")
    return Function::Tan;
  return Function::None;
}

// Short entries are scanned by walking, long ones through the index, unless a strategy was
// chosen.
void Evaluator::Evaluate(const Tokens& tokens, Value& value) {
  tokens_ = &tokens;
  faults_.clear();
  calledNames_.clear();
  ScanMode mode = scanMode_;
  if (mode == ScanMode::Automatic)
    mode = tokens.count() <= kOnePassTokens ? ScanMode::OnePass : ScanMode::Indexed;
  Number number;
  switch (mode) {
    case ScanMode::Walk:
      walkScans_.Prepare(tokens.symbols());
      number = EvaluateWith(walkScans_);
      break;
    case ScanMode::OnePass:
    case ScanMode::Automatic:
      onePassScans_.Prepare(tokens.symbols());
      number = EvaluateWith(onePassScans_);
      break;
    case ScanMode::Indexed:
      indexedScans_.Prepare(tokens.symbols());
      number = EvaluateWith(indexedScans_);
      break;
  }
  // Stored in place: a value built elsewhere and copied in would be read back in one piece just
  // after it was written in two.
  switch (number.kind) {
    case Kind::Integer:
      value.emplace<std::int16_t>(std::int16_t{1});
      break;
    case Kind::Single:
      value.emplace<float>(static_cast<float>(number.number));
      break;
    case Kind::Double:
      value.emplace<double>(number.number);
      break;
  }
}

// A range of tokens is, by the first rule that applies: a range wrapped in one pair of brackets,
// evaluated without them; a single number; a split at the loosest operator outside brackets ("+",
// "-", "*", "/", "^"; "-" and "/" at their rightmost place, so that 8-3-2 is (8-3)-2, the others
// at their leftmost, so that 2^3^2 is 2^(3^2)); a function name followed by its argument;
// otherwise a bad expression. Every fault is recorded and its range counts as 1. The parts are
// evaluated left before right on an explicit stack, so the deepest nesting costs memory, not call
// depth.
template <typename Scans>
Evaluator::Number Evaluator::EvaluateWith(Scans& scans) {
  const Tokens& tokens = *tokens_;
  const std::span<const Symbol> symbols = tokens.symbols();
  // Every waiting frame belongs to a token of its own (its operator or function name), so the stack
  // never holds more frames than the entry has tokens; it is sized once and used without growing.
  if (frames_.size() <= static_cast<std::size_t>(tokens.count()))
    frames_.resize(static_cast<std::size_t>(tokens.count()) + 1);
  std::size_t waiting = 0;
  int first = 1;
  int last = tokens.count();
  Number value;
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
        break;
      }
      if (first == last) {
        value = SingleToken(first);
        break;
      }

      const Split split = scans.Find(first, last, RowsLeft());
      for (int i = 0; i < split.bracketFaults; ++i) {
        value = RecordFault(ErrorKind::BadParentheses, first, last);
      }
      if (split.badBrackets) {
        value = RecordFault(ErrorKind::BadParentheses, first, last);
        break;
      }
      if (split.op != Symbol::None) {
        if (split.position == first + 1) {
          // A left side of one token is settled at once; only the right side waits, unless it is
          // one token too.
          const float left = Operand(SingleToken(first), first, first);
          if (split.position + 1 == last) {
            const float right = Operand(SingleToken(last), last, last);
            value = Combine(split.op, left, right, first, last);
            break;
          }
          frames_[waiting++] = Frame{Frame::Phase::Right, first, last, split.position, split.op,
                                     Function::None,      left};
          first = split.position + 1;
        } else {
          frames_[waiting++] =
              Frame{Frame::Phase::Left, first, last, split.position, split.op, Function::None, 0};
          last = split.position - 1;
        }
        opened = true;
        break;
      }

      const Function function = FunctionNamed(tokens.Text(first));
      if (function != Function::None) {
        calledNames_.push_back(first);
        frames_[waiting++] =
            Frame{Frame::Phase::Argument, first, last, 0, Symbol::None, function, 0};
        ++first;
        opened = true;
        break;
      }
      value = RecordFault(ErrorKind::BadExpression, first, last);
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
          frame.left = Operand(value, frame.first, frame.split - 1);
          frame.phase = Frame::Phase::Right;
          first = frame.split + 1;
          last = frame.last;
          resumed = true;
          break;
        case Frame::Phase::Right: {
          const float right = Operand(value, frame.split + 1, frame.last);
          value = Combine(frame.op, frame.left, right, frame.first, frame.last);
          --waiting;
          break;
        }
        case Frame::Phase::Argument: {
          const float x = Operand(value, frame.first + 1, frame.last);
          value = Apply(frame.function, x, frame.first, frame.last);
          --waiting;
          break;
        }
      }
    }
    if (!resumed)
      return value;
  }
}

// A fault is recorded for its range, which counts as 1.
Evaluator::Number Evaluator::RecordFault(ErrorKind kind, int first, int last) {
  AppendError(kind, first, last);
  return {1.0, Kind::Integer};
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

// A range of one token is a number, or else a name or symbol out of place.
Evaluator::Number Evaluator::SingleToken(int k) {
  if (tokens_->ClassOf(k) != TokenClass::Number)
    return RecordFault(ErrorKind::NotDefined, k, k);
  const ParsedNumber number = TextToNumber(tokens_->Text(k));
  if (number.overflow)
    return RecordFault(ErrorKind::Overflow, k, k);
  return {number.value, Kind::Double};
}

// A value entering a single-precision operand or argument; a double beyond that range is an
// overflow of the operand's range and counts as 1.
float Evaluator::Operand(Number value, int first, int last) {
  if (value.kind != Kind::Double)
    return static_cast<float>(value.number);
  if (const std::optional<float> single = ToSingle(value.number))
    return *single;
  AppendError(ErrorKind::Overflow, first, last);
  return 1.0f;
}

// Sums, differences, products and quotients are single-precision; a power is double-precision.
// A result beyond its precision's range is an overflow, a division by zero and a power without a
// real result are faults of their own; each counts as 1.
Evaluator::Number Evaluator::Combine(Symbol op, float left, float right, int first, int last) {
  float combined = 0;
  switch (op) {
    case Symbol::Plus:
      combined = left + right;
      break;
    case Symbol::Minus:
      combined = left - right;
      break;
    case Symbol::Times:
      combined = left * right;
      break;
    case Symbol::Over:
      if (right == 0)
        return RecordFault(ErrorKind::DivideByZero, first, last);
      combined = left / right;
      break;
    case Symbol::Power: {
      if ((left < 0 && std::trunc(right) != right) || (left == 0 && right < 0))
        return RecordFault(ErrorKind::InvalidPower, first, last);
      // The square of a single is exact in double precision, so it is the platform's power exactly.
      const double power = right == 2
                               ? static_cast<double>(left) * static_cast<double>(left)
                               : std::pow(static_cast<double>(left), static_cast<double>(right));
      if (!std::isfinite(power))
        return RecordFault(ErrorKind::Overflow, first, last);
      return {power, Kind::Double};
    }
    case Symbol::None:
    case Symbol::Open:
    case Symbol::Close:
      // No range is split at anything but an operator.
      return RecordFault(ErrorKind::BadExpression, first, last);
  }
  if (!std::isfinite(combined))
    return RecordFault(ErrorKind::Overflow, first, last);
  return {combined, Kind::Single};
}

// Sine, cosine and tangent take their argument in degrees; the tangent of 90 or 270 degrees has
// no value and is an overflow of the call's range.
Evaluator::Number Evaluator::Apply(Function function, float x, int first, int last) {
  switch (function) {
    case Function::Sin:
      return {SineOfDegrees(x), Kind::Double};
    case Function::Cos:
      return {CosineOfDegrees(x), Kind::Double};
    case Function::Tan:
      if (const std::optional<double> tangent = TangentOfDegrees(x))
        return {*tangent, Kind::Double};
      return RecordFault(ErrorKind::Overflow, first, last);
    case Function::None:
      break;
  }
  // Only names of functions open a call.
  return RecordFault(ErrorKind::BadExpression, first, last);
}

}  // namespace numora
