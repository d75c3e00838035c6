/*
 * Helpers for engine tests: they run an entry through a parser, gather the text, value and error
 * rows into one outcome, and build expected row lists to compare with it. Row equality and
 * printing let Google Test compare rows and show them when they differ. Entries are also turned
 * into names that can label parameterized tests.
 */
#pragma once

#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MathParser.h"
#include "runtime/Value.h"
#include "tests/support/Support.h"

namespace numora::testing {

// A test name spelled from an entry: letters and digits stay, symbols are spelled out.
inline std::string RowName(std::u16string_view entry) {
  std::string name;
  for (char16_t c : entry) {
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
      name.push_back(static_cast<char>(c));
      continue;
    }
    switch (c) {
      case u'(':
        name += "_Open_";
        break;
      case u')':
        name += "_Close_";
        break;
      case u'+':
        name += "_Plus_";
        break;
      case u'-':
        name += "_Minus_";
        break;
      case u'*':
        name += "_Times_";
        break;
      case u'/':
        name += "_Over_";
        break;
      case u'^':
        name += "_Pow_";
        break;
      case u'.':
        name += "_Point_";
        break;
      case u',':
        name += "_Comma_";
        break;
      case u' ':
        name += "_Blank_";
        break;
      default:
        // Different characters can end up here, so entries that differ only in them get the same
        // name, while Google Test wants names unique within a suite.
        name += "_X_";
        break;
    }
  }
  // Google Test names take no double or edge underscores.
  std::string tidy;
  // "(3+2)*5" arrives as "_Open_3_Plus_2_Close__Times_5" and leaves as
  // "Open_3_Plus_2_Close_Times_5".
  for (char c : name) {
    if (c == '_' && (tidy.empty() || tidy.back() == '_'))
      continue;
    tidy.push_back(c);
  }
  while (!tidy.empty() && tidy.back() == '_')
    tidy.pop_back();
  // Only an empty entry gets here with nothing left, since every code unit adds at least one
  // letter or digit.
  return tidy.empty() ? "Empty" : tidy;
}

// One error row as the report shows it.
struct Row {
  std::u16string code;
  std::u16string text;
  bool operator==(const Row&) const = default;
};

inline std::vector<Row> Rows(const ErrorList& errors) {
  std::vector<Row> rows;
  for (std::size_t i = 0; i < errors.size(); ++i) {
    rows.push_back({std::u16string(errors.code(i)), std::u16string(errors.text(i))});
  }
  return rows;
}

// times must not be negative, as it becomes an unsigned count; 0 gives an empty list.
inline std::vector<Row> Repeat(int times, Row row) {
  return std::vector<Row>(times, row);
}

// Order counts: vectors of rows are equal only when the rows match position by position.
inline std::vector<Row> operator+(std::vector<Row> a, const std::vector<Row>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Everything one Parse hands back.
struct Outcome {
  std::u16string text;
  Value value;
  ErrorList errors;
};

// The caller's parser is used, so several entries can go through the same one in turn.
inline Outcome Enter(MathParser& parser, std::u16string entry) {
  Outcome outcome{std::move(entry), {}, {}};
  parser.Parse(outcome.text, outcome.value, outcome.errors);
  return outcome;
}

// A new parser for each call keeps entries independent of each other.
inline Outcome Enter(std::u16string entry) {
  MathParser parser;
  return Enter(parser, std::move(entry));
}

inline std::ostream& operator<<(std::ostream& os, const Row& row) {
  return os << "{" << Escape(row.code) << ", " << Escape(row.text) << "}";
}

}  // namespace numora::testing
