#include "Support.h"

#include <charconv>
#include <cstring>

#include "runtime/NumberText.h"

namespace numora::limits {

void KeptListing::Show(std::span<const ListedToken> listed) {
  ++shows;
  tokens.clear();
  for (const ListedToken& t : listed)
    tokens.push_back({t.cls, std::u16string(t.text)});
}

Outcome Enter(MathParser& parser, KeptListing& listing, std::u16string entry) {
  Outcome out{std::move(entry), {}, {}, {}, 0};
  ErrorList errors;
  listing.shows = 0;
  parser.Parse(out.text, out.value, errors);
  for (std::size_t i = 0; i < errors.size(); ++i) {
    out.rows.push_back({std::u16string(errors.code(i)), std::u16string(errors.message(i)),
                        std::u16string(errors.text(i))});
  }
  out.tokens = listing.tokens;
  out.shows = listing.shows;
  return out;
}

bool SameValue(const Value& a, const Value& b) {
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

namespace {

std::string Hex(unsigned value) {
  char digits[8];
  std::string text(digits, std::to_chars(digits, digits + sizeof digits, value, 16).ptr);
  return std::string(text.size() < 4 ? 4 - text.size() : 0, '0') + text;
}

std::string Decimal(std::size_t value) {
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string ValueText(const Value& value) {
  static constexpr const char* kKinds[] = {"empty", "integer", "single", "double"};
  return std::string(kKinds[value.index()]) + " " + Escape(DisplayText(value));
}

std::string RowsText(const std::vector<Row>& rows) {
  std::string out = Decimal(rows.size()) + " rows";
  for (std::size_t i = 0; i < rows.size() && i < 6; ++i) {
    out += " {" + Escape(rows[i].code) + ", " + Escape(rows[i].message) + ", " +
           Escape(rows[i].text) + "}";
  }
  return out;
}

std::string TokensText(const std::vector<Token>& tokens) {
  std::string out;
  for (std::size_t i = 0; i < tokens.size() && i < 6; ++i) {
    out += std::string(1, static_cast<char>(tokens[i].cls)) + ":" + Escape(tokens[i].text) + " ";
  }
  return out + "(" + Decimal(tokens.size()) + " tokens)";
}

}  // namespace

std::string Differences(const Outcome& got, const Outcome& want) {
  std::string out;
  if (got.text != want.text) {
    out += " text " + Escape(got.text) + " instead of " + Escape(want.text) + ";";
  }
  if (!SameValue(got.value, want.value)) {
    out += " value " + ValueText(got.value) + " instead of " + ValueText(want.value) + ";";
  }
  if (got.rows != want.rows) {
    out += " " + RowsText(got.rows) + " instead of " + RowsText(want.rows) + ";";
  }
  if (got.tokens != want.tokens) {
    out += " listing " + TokensText(got.tokens) + " instead of " + TokensText(want.tokens) + ";";
  }
  if (got.shows == 0)
    out += " the listing was not replaced;";
  return out;
}

std::string Escape(std::u16string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    std::size_t run = 1;
    while (i + run < text.size() && text[i + run] == c)
      ++run;
    const std::size_t shown = run > 8 ? 1 : run;
    for (std::size_t k = 0; k < shown; ++k) {
      if (c >= 0x20 && c < 0x7F && c != u'\\' && c != u'"') {
        out += static_cast<char>(c);
      } else {
        out += "\\u" + Hex(c);
      }
    }
    if (run > 8)
      out += "{x" + Decimal(run) + "}";
    i += run;
  }
  return out + "\"";
}

std::string CodeUnitName(char16_t c) {
  return "U+" + Hex(c);
}

}  // namespace numora::limits
