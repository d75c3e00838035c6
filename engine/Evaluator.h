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
  Worked Evaluate(const Tokens& tokens, const Answer& answer);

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
    Worked left;
  };

  // Inline in the evaluation loop, which asks for one at nearly every part it settles.
  [[gnu::always_inline]] Worked SingleToken(int k);
  // Out of line: a name is rarer than a number.
  [[gnu::noinline]] Worked NamedValue(int k);
  Worked Combine(Symbol op, Worked left, Worked right, int first, int last);
  Worked Apply(FunctionIndex function, Worked x, int first, int last);
  Worked ApplySign(const Frame& frame, Worked value);
  // Out of line: faults are rare, and the evaluation loop stays small without them.
  [[gnu::noinline]] Worked RecordFault(ErrorKind kind, int first, int last);
  void AppendError(ErrorKind kind, int first, int last);
  void NoteStep(int first, int last, Worked value, std::optional<ErrorKind> fault);
  int RowsLeft() const;

  const Tokens* tokens_ = nullptr;  // during Evaluate
  std::vector<StepRecord>* steps_ = nullptr;
  std::vector<Fault> faults_;
  Answer answer_;
  bool readAnswer_ = false;
  std::vector<int> knownNames_;
  std::vector<Frame> frames_;
  IndexedScans scans_;
};

}  // namespace numora
