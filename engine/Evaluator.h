#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Arithmetic.h"
#include "engine/Errors.h"
#include "engine/MathParser.h"
#include "engine/Private.h"
#include "engine/Scans.h"
#include "engine/Tokens.h"

namespace numora {

struct StepRecord;

// Evaluates the tokens of an entry by the rules of evaluation (at the head of Evaluator.cpp) and
// keeps every fault it finds, with the token range it concerns, as a row of its fault table.
class Evaluator {
 public:
  // Most fault rows recorded for one entry; the next fault records "Too many errors" instead.
  static constexpr std::size_t kMaxRecordedRows = MathParser::kMaxRecordedRows;

  struct Fault {
    ErrorKind kind;
    int first;  // token range of the fault; 0, 0 for "Too many errors"
    int last;
  };

  // The value of the whole token range, with whether it is exact; 1 when its outermost step is a
  // fault. The name ans stands for `answer`.
  Decimal Evaluate(const Tokens& tokens, const Answer& answer);
  // Whether the value of the last evaluation is exact.
  bool exact() const { return exact_; }

  // The faults of the last evaluation, in the order they were found.
  const std::vector<Fault>& faults() const { return faults_; }
  // The name tokens the last evaluation called as functions or read as a constant or as ans, in
  // increasing order; they count as written in lower case.
  const std::vector<int>& knownNames() const { return knownNames_; }
  // Whether the last evaluation read ans.
  bool readAnswer() const { return readAnswer_; }

  // Every step of the evaluations that follow is appended to `steps`, in the order the steps are
  // settled; none is recorded while `steps` is null.
  void RecordSteps(std::vector<StepRecord>* steps) { steps_ = steps; }

 private:
  // A split, a function call or a sign waiting for the values of its parts.
  struct Frame {
    enum class Phase : std::uint8_t { Left, Right, Argument, Sign };
    Phase phase;
    int first;
    int last;
    int split;  // operator position, for Left and Right; for Sign, the steps recorded before it
    Symbol op;  // the operator, or the sign
    FunctionIndex function;
    Decimal left;
    bool leftExact;
  };

  // Each step hands back its value, which stays in registers, and sets `exact` to whether it is
  // exact (an operand's exactness comes in through it where a step has one).
  // Inline in the evaluation loop, which asks for one at nearly every part it settles.
  [[gnu::always_inline]] Decimal SingleToken(int k, bool& exact);
  // Out of line: a name is rarer than a number.
  [[gnu::noinline]] Decimal NamedValue(int k, bool& exact);
  // Both operands come before the flags, so that each travels in two registers: a value handed
  // over on the stack is read back as one 16-byte load, which must wait for the two 8-byte stores
  // that wrote it.
  Decimal Combine(Symbol op, Decimal left, Decimal right, bool leftExact, bool& exact, int first,
                  int last);
  Decimal Apply(FunctionIndex function, Decimal x, bool& exact, int first, int last);
  Decimal ApplySign(const Frame& frame, Decimal value, bool exact);
  // Out of line: faults are rare, and the evaluation loop stays small without them. A fault's part
  // counts as an exact 1.
  [[gnu::noinline]] Decimal RecordFault(ErrorKind kind, int first, int last);
  void AppendError(ErrorKind kind, int first, int last);
  void NoteStep(int first, int last, Decimal value, bool exact, std::optional<ErrorKind> fault);
  int RowsLeft() const;

  const Tokens* tokens_ = nullptr;  // during Evaluate
  std::vector<StepRecord>* steps_ = nullptr;
  std::vector<Fault> faults_;
  Answer answer_;
  bool readAnswer_ = false;
  bool exact_ = false;
  std::vector<int> knownNames_;
  std::vector<Frame> frames_;
  IndexedScans scans_;
};

}  // namespace numora
