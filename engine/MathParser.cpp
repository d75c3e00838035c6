#include "engine/MathParser.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/Degrees.h"
#include "runtime/NumberText.h"
#include "runtime/Text.h"

namespace numora {

namespace {

// Entries of up to this many tokens are scanned by walking; longer ones through the index.
constexpr std::size_t kOnePassTokens = 128;

// A character's class, decided on its lower-case form: letters are "L", digits, "." and "," are
// "N", everything else is "S".
constexpr char16_t ClassOfLowerCase(char16_t lower) {
  if (lower >= u'a' && lower <= u'z')
    return u'L';
  if ((lower >= u'0' && lower <= u'9') || lower == u'.' || lower == u',')
    return u'N';
  return u'S';
}

// What a character is to the tokenizer: its class, for a symbol what it means to the scans, and
// whether it is a "+" or "-" (which the normalised entry sets off with blanks), a decimal point
// or a comma (which makes its number invalid).
struct CharKind {
  char cls;  // 'L', 'N' or 'S'
  Symbol symbol;
  bool sign;
  bool point;
  bool comma;
};

// The kinds of the ASCII characters, looked up; every other code unit is a symbol of no meaning.
constexpr auto kAsciiKinds = [] {
  std::array<CharKind, 128> kinds{};
  for (char16_t c = 0; c < 128; ++c) {
    const char cls = static_cast<char>(ClassOfLowerCase(LowerCase(c)));
    const Symbol symbol = cls == 'S' ? SymbolOf(c) : kNoSymbol;
    kinds[c] = {cls, symbol, symbol == kPlus || symbol == kMinus, c == u'.', c == u','};
  }
  return kinds;
}();

CharKind KindOf(char16_t c) {
  return c < 128 ? kAsciiKinds[c] : CharKind{'S', kNoSymbol, false, false, false};
}

char16_t ClassOf(char16_t c) {
  return KindOf(c).cls;
}

}  // namespace

// Names of the functions, in any letter case.
MathParser::Function MathParser::FunctionNamed(std::u16string_view name) {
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

// A token's class is that of its first character; lower-casing a function name keeps it a name.
char16_t MathParser::TokenClass(int k) const {
  return ClassOf(entry_[starts_[k]]);
}

std::u16string_view MathParser::TokenText(int k) const {
  return {entry_.data() + starts_[k], starts_[k + 1] - starts_[k]};
}

// A fault is recorded with the token range it concerns; past the row cap one "Too many errors"
// row stands for all later faults.
void MathParser::AppendError(ErrorKind kind, int first, int last) {
  if (errorTable_.size() < kMaxRecordedRows) {
    errorTable_.push_back({kind, first, last});
  } else if (errorTable_.size() == kMaxRecordedRows) {
    errorTable_.push_back({ErrorKind::TooManyErrors, 0, 0});
  }
}

// The token listing shows the tokens of the entry as typed, before any function name is
// lower-cased.
void MathParser::ShowListing() {
  listed_.clear();
  for (int k = 1; k <= tokenCount_; ++k) {
    listed_.push_back({TokenClass(k), TokenText(k)});
  }
  listing_->Show(listed_);
}

// Blanks are dropped as the entry is read, and what remains splits into names (runs of letters),
// numbers (runs of digits, "." and ",") and one-character symbols. A number with a second decimal
// point ends the splitting there: the number keeps the point only when it is the last character
// of the blank-stripped entry, which is still read to its end. A comma in a number is noted, since
// it makes the number invalid.
void MathParser::Tokenize(std::u16string_view text) {
  // At most one token per character, after the unused row 0, and the end of the last one.
  entry_.resize(text.size());
  if (starts_.size() < text.size() + 2) {
    starts_.resize(text.size() + 2);
    symbols_.resize(text.size() + 2);
  }
  char16_t* const entry = entry_.data();
  std::uint32_t* const starts = starts_.data();
  Symbol* const symbols = symbols_.data();
  std::uint32_t size = 0;
  int count = 0;
  int signs = 0;
  char run = 0;        // class of the name or number being read; 0 after a symbol
  bool point = false;  // the number being read has had its decimal point
  bool secondPoint = false;
  bool comma = false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u' ')
      continue;
    entry[size] = c;
    const CharKind kind = KindOf(c);
    if (kind.cls != run) {
      // Every token is a run of characters, so it ends where the next one starts.
      starts[++count] = size;
      symbols[count] = kind.symbol;
      signs += kind.sign;
      run = kind.cls == 'S' ? 0 : kind.cls;
      point = false;
    }
    if (kind.point) {
      if (point) {
        secondPoint = true;
        break;
      }
      point = true;
    }
    comma |= kind.comma;
    ++size;
  }
  tokensValid_ = !secondPoint;
  commaInNumber_ = comma;
  std::uint32_t end = size;
  if (secondPoint) {
    const std::uint32_t at = size;
    for (++size, ++i; i < text.size(); ++i) {
      if (text[i] != u' ')
        entry[size++] = text[i];
    }
    end = at + 1 == size ? size : at;
  }
  starts[count + 1] = end;
  entry_.resize(size);
  tokenCount_ = count;
  signs_ = signs;
  if (listing_)
    ShowListing();
}

// Blanks are dropped while the entry is split into tokens; an entry with valid tokens is
// evaluated and, when nothing was found, given back normalised; every fault goes into `errors`
// with the text of the tokens it concerns.
void MathParser::Parse(std::u16string& text, Value& result, ErrorList& errors) {
  errorTable_.clear();
  if (text.size() > kMaxEntryLength) {
    // An entry that is not tokenized leaves no tokens and an empty listing.
    entry_.clear();
    tokenCount_ = 0;
    if (listing_)
      ShowListing();
    errors.Clear();
    errors.Add(ErrorKind::TooLong);
    return;
  }

  Tokenize(text);
  if (entry_.empty()) {
    text.clear();
    errors.Clear();
    errors.Add(ErrorKind::BadExpression);
    return;
  }
  const int count = tokenCount_;
  // A number with a second decimal point or a comma is not read at all; either gives one row.
  if (!tokensValid_ || commaInNumber_) {
    text = entry_;
    errors.Clear();
    errors.Add(ErrorKind::InvalidNumber);
    return;
  }

  result = Evaluate(1, count);

  if (errorTable_.empty()) {
    // Every "+" and "-" is a token of its own, so the normalised entry is the blank-stripped one
    // with a blank on each side of each of them. The text as typed is emptied first, so growing
    // it copies nothing.
    text.clear();
    text.resize(entry_.size() + 2 * static_cast<std::size_t>(signs_));
    char16_t* out = text.data();
    for (const char16_t c : entry_) {
      if (c == u'+' || c == u'-') {
        out[0] = u' ';
        out[1] = c;
        out[2] = u' ';
        out += 3;
      } else {
        *out++ = c;
      }
    }
    errors.Clear();
    return;
  }

  // After other faults the entry comes back as its last token.
  text.assign(TokenText(count));
  errors.Reset(entry_);
  for (const Fault& fault : errorTable_) {
    if (fault.first == 0) {
      errors.Add(fault.kind);
      continue;
    }
    const std::uint32_t begin = starts_[fault.first];
    const std::uint32_t end = starts_[fault.last + 1];
    errors.Add(fault.kind, begin, end - begin);
  }
}

// The operator scans run on an index for long entries and by walking for short ones.
Value MathParser::Evaluate(int first, int last) {
  ScanMode mode = scanMode_;
  if (mode == ScanMode::Automatic) {
    mode = static_cast<std::size_t>(tokenCount_) <= kOnePassTokens ? ScanMode::OnePass
                                                                   : ScanMode::Indexed;
  }
  const std::span<const Symbol> symbols(symbols_.data(), static_cast<std::size_t>(tokenCount_) + 1);
  switch (mode) {
    case ScanMode::Walk:
      walkScans_.Prepare(symbols);
      return EvaluateWith(walkScans_, first, last);
    case ScanMode::OnePass:
      onePassScans_.Prepare(symbols);
      return EvaluateWith(onePassScans_, first, last);
    default:
      indexedScans_.Prepare(symbols);
      return EvaluateWith(indexedScans_, first, last);
  }
}

// A range of tokens is, by the first rule that applies: a range wrapped in one pair of brackets,
// evaluated without them; a single number; a split at the loosest operator outside brackets ("+",
// "-", "*", "/", "^"; "-" and "/" at their rightmost place, so that 8-3-2 is (8-3)-2, the others
// at their leftmost, so that 2^3^2 is 2^(3^2)); a function name followed by its argument;
// otherwise a bad expression. Every fault is recorded and its range
// counts as 1. The parts are evaluated left before right on an explicit stack, so the deepest
// nesting costs memory, not call depth.
template <typename Scans>
Value MathParser::EvaluateWith(Scans& scans, int first, int last) {
  // Every waiting frame belongs to a token of its own (its operator or function name), so the stack
  // never holds more frames than the entry has tokens; it is sized once and used without growing.
  if (frames_.size() <= static_cast<std::size_t>(tokenCount_))
    frames_.resize(static_cast<std::size_t>(tokenCount_) + 1);
  std::size_t waiting = 0;
  Number value;
  for (;;) {
    // Settle first..last, or open frames for its parts and go on with the first part.
    bool opened = false;
    for (;;) {
      if (symbols_[first] == kOpen && symbols_[last] == kClose && scans.Paired(first, last)) {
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
      if (split.op) {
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

      const Function function = FunctionNamed(TokenText(first));
      if (function != Function::None) {
        for (std::uint32_t i = starts_[first]; i < starts_[first + 1]; ++i) {
          char16_t& c = entry_[i];
          c = LowerCase(c);
        }
        frames_[waiting++] = Frame{Frame::Phase::Argument, first, last, 0, 0, function, 0};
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
      return value.kind == Kind::Integer  ? Value{std::int16_t{1}}
             : value.kind == Kind::Single ? Value{static_cast<float>(value.number)}
                                          : Value{value.number};
  }
}

// Sine, cosine and tangent take their argument in degrees; the tangent of 90 or 270 degrees has
// no value and is an overflow of the call's range.
MathParser::Number MathParser::Apply(Function function, float x, int first, int last) {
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
  return RecordFault(ErrorKind::BadExpression, first, last);
}

// A fault is recorded for its range, which counts as 1.
MathParser::Number MathParser::RecordFault(ErrorKind kind, int first, int last) {
  AppendError(kind, first, last);
  return {1.0, Kind::Integer};
}

// A range of one token is a number, or else a name or symbol out of place.
MathParser::Number MathParser::SingleToken(int k) {
  if (TokenClass(k) != u'N')
    return RecordFault(ErrorKind::NotDefined, k, k);
  const ParsedNumber number = TextToNumber(TokenText(k));
  if (number.overflow)
    return RecordFault(ErrorKind::Overflow, k, k);
  return {number.value, Kind::Double};
}

// A value entering a single-precision operand or argument; a double beyond that range is an
// overflow of the operand's range and counts as 1.
float MathParser::Operand(Number value, int first, int last) {
  if (value.kind != Kind::Double)
    return static_cast<float>(value.number);
  if (const std::optional<float> single = ToSingle(value.number))
    return *single;
  AppendError(ErrorKind::Overflow, first, last);
  return 1.0f;
}

// How many more fault rows a scan may count: the rows left under the cap and the one that records
// "Too many errors".
int MathParser::RowsLeft() const {
  return errorTable_.size() > kMaxRecordedRows
             ? 0
             : static_cast<int>(kMaxRecordedRows - errorTable_.size()) + 1;
}

// Sums, differences, products and quotients are single-precision; a power is double-precision.
// A result beyond its precision's range is an overflow, and a power without a real result is an
// invalid power; either counts as 1.
MathParser::Number MathParser::Combine(char16_t op, float left, float right, int first, int last) {
  if (op == u'^') {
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
  float combined = 0;
  switch (op) {
    case u'+':
      combined = left + right;
      break;
    case u'-':
      combined = left - right;
      break;
    case u'*':
      combined = left * right;
      break;
    default:
      if (right == 0)
        return RecordFault(ErrorKind::DivideByZero, first, last);
      combined = left / right;
      break;
  }
  if (!std::isfinite(combined))
    return RecordFault(ErrorKind::Overflow, first, last);
  return {combined, Kind::Single};
}

}  // namespace numora
