/*
 * Feeds one entry to a parser, gathers what came back, and words how two such results differ.
 * Enter copies the error rows and the kept tokens into an Outcome, because its error list ends
 * with the call and the listing is reused for the next entry. Differences then compares two
 * outcomes part by part and returns an empty string when it finds nothing to report.
 */
#include "Support.h"

#include "runtime/NumberText.h"

namespace numora::limits {

using testing::Decimal;
using testing::Hex;

Outcome Enter(MathParser& parser, KeptListing& listing, std::u16string entry) {
  Outcome out{std::move(entry), {}, {}, {}, 0};
  ErrorList errors;
  // Counts from zero for each entry: if this parse shows no listing, the tokens copied below are
  // still those of an earlier one, and only a count of 0 reveals it.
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

namespace {

std::string ValueText(const Value& value) {
  return testing::KindName(value) + " " + Escape(DisplayText(value));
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
  // Looks at the outcome alone; the count in the expected one is not compared.
  if (got.shows == 0)
    out += " the listing was not replaced;";
  return out;
}

std::string CodeUnitName(char16_t c) {
  return "U+" + Hex(c);
}

}  // namespace numora::limits
