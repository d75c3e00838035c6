#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace numora {

// Every fault the engine reports. Code and message of each stand in one table (Errors.cpp).
enum class ErrorKind : std::uint8_t {
  BadExpression,    // "00" a range of tokens that fits no known form, or an empty entry
  NotDefined,       // "01" a lone name, bracket or operator where a number belongs
  BadParentheses,   // "02" a closing bracket without an opening one, or "()"
  InvalidNumber,    // "02" a number with a second decimal point or a comma
  DivideByZero,     // "03" a division whose divisor is 0
  Overflow,         // "04" a number or result beyond ±9.999…E+6144, or the tangent of 90
  InvalidPower,     // "05" a power with no real result
  TooLong,          // "06" an entry of more than 32,766 characters
  TooManyErrors,    // "07" more faults than the report records
  InvalidArgument,  // "08" a function called outside its domain (the square root of -1)
};

std::u16string_view ErrorCode(ErrorKind kind);
std::u16string_view ErrorMessage(ErrorKind kind);

// The faults of one entry, each distinct row once, in the order first met. A row is its kind and
// its offending text (the texts of the tokens it concerns, joined); a fault met again adds to the
// count of its row. The offending texts are slices of one copy of the entry, so a thousand rows
// about a long entry cost no more than the entry itself.
class ErrorList {
 public:
  struct Row {
    ErrorKind kind;
    std::uint32_t offset = 0;  // of the offending text in the entry copy
    std::uint32_t length = 0;
    std::uint32_t count = 1;  // how many times the fault was met
    std::size_t hash = 0;     // of the offending text
  };

  // Distinct rows.
  std::size_t size() const { return rows_.size(); }
  // Faults met, each repeat counted.
  std::size_t met() const { return met_; }
  std::uint32_t count(std::size_t i) const { return rows_[i].count; }
  bool empty() const { return rows_.empty(); }
  ErrorKind kind(std::size_t i) const { return rows_[i].kind; }
  std::u16string_view code(std::size_t i) const { return ErrorCode(rows_[i].kind); }
  std::u16string_view message(std::size_t i) const { return ErrorMessage(rows_[i].kind); }
  std::u16string_view text(std::size_t i) const {
    return std::u16string_view(source_).substr(rows_[i].offset, rows_[i].length);
  }

  // Empties the list.
  void Clear() {
    source_.clear();
    rows_.clear();
    met_ = 0;
  }
  // Empties the list and keeps `source` as the text that offending texts are sliced from.
  void Reset(std::u16string_view source);
  // Notes a fault whose offending text is source.substr(offset, length): a new row, or one more of
  // the row with the same kind and text.
  void Add(ErrorKind kind, std::uint32_t offset = 0, std::uint32_t length = 0);

 private:
  std::u16string source_;
  std::vector<Row> rows_;
  std::size_t met_ = 0;
};

}  // namespace numora
