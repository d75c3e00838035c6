#pragma once

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MathParser.h"
#include "runtime/Value.h"

namespace numora::testing {

// UTF-16 text as UTF-8 for failure messages (ASCII entries in these tests).
inline std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text)
    out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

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
        name += "_X_";
        break;
    }
  }
  // Google Test names take no double or edge underscores.
  std::string tidy;
  for (char c : name) {
    if (c == '_' && (tidy.empty() || tidy.back() == '_'))
      continue;
    tidy.push_back(c);
  }
  while (!tidy.empty() && tidy.back() == '_')
    tidy.pop_back();
  return tidy.empty() ? "Empty" : tidy;
}

// A listing sink that keeps the tokens as they were shown.
struct KeptListing : TokenListing {
  struct Token {
    char16_t cls;
    std::u16string text;
    bool operator==(const Token&) const = default;
  };
  std::vector<Token> tokens;
  int shows = 0;
  void Show(std::span<const ListedToken> listed) override {
    ++shows;
    tokens.clear();
    for (const ListedToken& t : listed)
      tokens.push_back({t.cls, std::u16string(t.text)});
  }
};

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

inline std::vector<Row> Repeat(int times, Row row) {
  return std::vector<Row>(times, row);
}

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

inline Outcome Enter(MathParser& parser, std::u16string entry) {
  Outcome outcome{std::move(entry), {}, {}};
  parser.Parse(outcome.text, outcome.value, outcome.errors);
  return outcome;
}

inline Outcome Enter(std::u16string entry) {
  MathParser parser;
  return Enter(parser, std::move(entry));
}

// Representation names for messages.
inline const char* KindName(const Value& value) {
  static constexpr const char* kNames[] = {"empty", "integer", "single", "double"};
  return kNames[value.index()];
}

// Same representation and the same bits.
inline bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index())
    return false;
  if (const auto* x = std::get_if<float>(&a)) {
    const float y = std::get<float>(b);
    return std::memcmp(x, &y, sizeof y) == 0;
  }
  if (const auto* x = std::get_if<double>(&a)) {
    const double y = std::get<double>(b);
    return std::memcmp(x, &y, sizeof y) == 0;
  }
  return a == b;
}

inline std::ostream& operator<<(std::ostream& os, const Row& row) {
  return os << "{" << Narrow(row.code) << ", \"" << Narrow(row.text) << "\"}";
}

}  // namespace numora::testing
