#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Errors.h"
#include "engine/Scans.h"
#include "engine/TokenListing.h"
#include "runtime/Value.h"

namespace numora {

// The expression engine. One instance serves every entry of a window or a command-line run; its
// tables are reused from entry to entry.
class MathParser {
 public:
  // Longest entry accepted, counted before blanks are removed.
  static constexpr std::size_t kMaxEntryLength = 32766;
  // Most fault rows recorded for one entry; the next fault records "Too many errors" instead.
  static constexpr std::size_t kMaxRecordedRows = 1000;

  // How operator scans find split points: walking the range once per operator, once for all
  // operators, or through an index built once per entry. All give the same rows, values and
  // order; the index keeps long entries near-linear. Automatic walks short entries once and
  // indexes long ones.
  enum class ScanMode { Automatic, Walk, OnePass, Indexed };

  explicit MathParser(TokenListing* listing = nullptr) : listing_(listing) {}

  void SetListing(TokenListing* listing) { listing_ = listing; }
  void SetScanMode(ScanMode mode) { scanMode_ = mode; }

  // Evaluates an entry. Blanks are removed; `text` comes back as the normalised entry (a blank on
  // each side of every "+" and "-") when no fault was found, as the blank-stripped entry after an
  // invalid number, and as the text of the last token after other faults. `result` receives the
  // value, `errors` every fault found, in order.
  void Parse(std::u16string& text, Value& result, ErrorList& errors);

 private:
  struct Fault {
    ErrorKind kind;
    int first;  // token range of the fault; 0, 0 for none
    int last;
  };
  enum class Function : std::uint8_t { None, Sin, Cos, Tan };
  // A split or a function call waiting for the values of its parts.
  struct Frame {
    enum class Phase : std::uint8_t { Left, Right, Argument };
    Phase phase;
    int first;
    int last;
    int split;  // operator position, for Left and Right
    char16_t op;
    Function function;
    float left;
  };

  static Function FunctionNamed(std::u16string_view name);
  void Tokenize(std::u16string_view text);
  Value Evaluate(int first, int last);
  template <typename Scans>
  Value EvaluateWith(Scans& scans, int first, int last);
  // A value on its way through the evaluation, with the representation it would have as a
  // result: the integer 1 of a fault, a single or a double.
  enum class Kind : std::uint8_t { Integer, Single, Double };
  struct Number {
    double number = 0;
    Kind kind = Kind::Integer;
  };
  Number Combine(char16_t op, float left, float right, int first, int last);
  Number Apply(Function function, float x, int first, int last);
  Number RecordFault(ErrorKind kind, int first, int last);
  Number SingleToken(int k);
  float Operand(Number value, int first, int last);
  int RowsLeft() const;
  void AppendError(ErrorKind kind, int first = 0, int last = 0);
  void ShowListing();
  char16_t TokenClass(int k) const;  // 'L', 'N' or 'S'
  std::u16string_view TokenText(int k) const;

  TokenListing* listing_ = nullptr;
  ScanMode scanMode_ = ScanMode::Automatic;

  std::u16string entry_;  // blank-stripped entry; function names lower-cased in place
  // starts_[k]: where token k (1..tokenCount_) begins in entry_; starts_[tokenCount_ + 1]: where
  // the last one ends. Only grows.
  std::vector<std::uint32_t> starts_;
  int tokenCount_ = 0;
  int signs_ = 0;               // "+" and "-" tokens
  bool tokensValid_ = false;    // no number has a second decimal point
  bool commaInNumber_ = false;  // some number holds a comma
  std::vector<Fault> errorTable_;

  std::vector<Symbol> symbols_;  // per token, what it means to the scans; only grows
  WalkScans walkScans_;
  OnePassScans onePassScans_;
  IndexedScans indexedScans_;
  std::vector<Frame> frames_;
  std::vector<ListedToken> listed_;
};

}  // namespace numora
