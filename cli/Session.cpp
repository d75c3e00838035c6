#include "cli/Session.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <variant>

#include <nlohmann/json.hpp>

#include "cli/Utf8.h"
#include "engine/Report.h"
#include "runtime/NumberText.h"
#include "runtime/Text.h"

namespace numora::cli {

namespace {

// The value's representation, named as the JSON line gives it; the order is that of Value.
constexpr std::array<std::string_view, 4> kKindNames = {"empty", "integer", "single", "double"};
static_assert(std::variant_size_v<Value> == kKindNames.size());

// The value as a JSON number: a 16-bit integer as an integer, a single widened exactly to a
// double, a double as it is. The digits written read back as the same double.
nlohmann::json NumberOf(const Value& value) {
  if (const auto* integer = std::get_if<std::int16_t>(&value)) {
    return *integer;
  }
  if (const auto* single = std::get_if<float>(&value)) {
    return static_cast<double>(*single);
  }
  if (const auto* number = std::get_if<double>(&value)) {
    return *number;
  }
  return nullptr;
}

}  // namespace

// The listing shows the names as typed.
void KeptListing::Show(std::span<const ListedToken> tokens) {
  tokens_.clear();
  tokens_.reserve(tokens.size());
  for (const ListedToken& token : tokens) {
    tokens_.push_back({static_cast<char>(token.cls), ToUtf8(token.text)});
  }
}

Session::Session(OutputFormat format, std::ostream& out)
    : format_(format), out_(out), parser_(&listing_) {}

// The entry is decoded and its line breaks taken out, as the Enter key of the input box does, then
// handed to the parser with an empty value and written in the chosen form.
bool Session::Evaluate(std::string_view entry) {
  const std::u16string input = WithoutLineBreaks(FromUtf8(entry));
  listing_.Clear();
  const Outcome& outcome = parser_.Parse(input);
  if (format_ == OutputFormat::Json) {
    WriteJsonLine(input, outcome);
  } else {
    WriteReportBlock(outcome);
  }
  Drain();
  const bool accepted = outcome.accepted();
  allAccepted_ = allAccepted_ && accepted;
  return accepted;
}

// The block the output box receives, with LF ending each line, streamed piece by piece: an entry
// with a thousand error rows about a long text is never held as one string.
void Session::WriteReportBlock(const Outcome& outcome) {
  WriteReport(outcome, u"\n", [this](std::u16string_view piece) { PutUtf8(piece); });
}

// One JSON object on one line: input, text, kind, value, number, errors, tokens. Each member is
// serialised and written on its own, so a long entry's error rows are not all held at once.
void Session::WriteJsonLine(std::u16string_view input, const Outcome& outcome) {
  const Value& value = outcome.value;
  const ErrorList& errors = outcome.errors;
  Put("{\"input\":");
  PutJsonString(input);
  // A rejected entry has no result: neither the text nor the value its faulty parts left.
  if (outcome.accepted()) {
    Put(",\"text\":");
    PutJsonString(outcome.text);
    Put(",\"kind\":");
    PutJson(kKindNames[value.index()]);
    Put(",\"value\":");
    PutJsonString(DisplayText(value));
    Put(",\"number\":");
    Put(NumberOf(value).dump());
  } else {
    Put(",\"text\":null,\"kind\":null,\"value\":null,\"number\":null");
  }
  Put(",\"errors\":[");
  for (std::size_t i = 0; i < errors.size(); ++i) {
    Put(i == 0 ? "{\"code\":" : ",{\"code\":");
    PutJsonString(errors.code(i));
    Put(",\"message\":");
    PutJsonString(errors.message(i));
    Put(",\"text\":");
    PutJsonString(errors.text(i));
    Put("}");
  }
  Put("],\"tokens\":[");
  bool first = true;
  for (const KeptListing::Token& token : listing_.tokens()) {
    Put(first ? "{\"class\":" : ",{\"class\":");
    first = false;
    PutJson(std::string_view(&token.cls, 1));
    Put(",\"text\":");
    PutJson(token.text);
    Put("}");
  }
  Put("]}\n");
}

// Hands what has gathered to the output stream.
void Session::Drain() {
  out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  pending_.clear();
}

// A piece of a report, converted straight into the gathered output.
void Session::PutUtf8(std::u16string_view text) {
  AppendUtf8(text, pending_);
  if (pending_.size() >= kPendingLimit) {
    Drain();
  }
}

// A text of the engine as a JSON string.
void Session::PutJsonString(std::u16string_view text) {
  buffer_.clear();
  AppendUtf8(text, buffer_);
  PutJson(buffer_);
}

// Most texts (numbers, names, symbols) need no escape and are written between quotes as they
// are; any other goes through the JSON library's serialiser.
void Session::PutJson(std::string_view utf8) {
  const bool plain = std::none_of(utf8.begin(), utf8.end(), [](char c) {
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
  });
  if (plain) {
    Put("\"");
    Put(utf8);
    Put("\"");
  } else {
    Put(nlohmann::json(std::string(utf8)).dump());
  }
}

}  // namespace numora::cli
