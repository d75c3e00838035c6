#include "cli/Session.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "cli/JsonNumber.h"
#include "cli/Utf8.h"
#include "engine/MathParser.h"
#include "runtime/NumberText.h"
#include "runtime/Text.h"

namespace numora::cli {

namespace {

// The ASCII characters that stand in a JSON string as they are: all but the controls, the quote
// and the backslash.
constexpr auto kPlainInJson = [] {
  std::array<bool, 128> plain{};
  for (std::size_t c = 0x20; c < plain.size(); ++c) {
    plain[c] = c != '"' && c != '\\';
  }
  return plain;
}();

// Copies a text into `out` when every character of it stands in a JSON string as it is.
bool CopyPlain(std::u16string_view text, char* out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= kPlainInJson.size() || !kPlainInJson[c]) {
      return false;
    }
    out[i] = static_cast<char>(c);
  }
  return true;
}

// Appends a text of the engine as a JSON string. Most texts (numbers, names, symbols) are ASCII
// that needs no escape and go between quotes as they are; any other is converted to UTF-8 first
// and, when it holds a character to escape, goes through the JSON library's serialiser.
void AppendJsonString(std::u16string_view text, Bytes& out) {
  const std::size_t at = out.size();
  char* const quoted = out.Extend(text.size() + 2);
  if (CopyPlain(text, quoted + 1)) {
    quoted[0] = '"';
    quoted[text.size() + 1] = '"';
    return;
  }
  out.Shrink(at);
  const std::string utf8 = ToUtf8(text);
  const bool escapes = std::any_of(utf8.begin(), utf8.end(), [](char c) {
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
  });
  if (escapes) {
    out.append(nlohmann::json(utf8).dump());
  } else {
    out.push_back('"');
    out.append(utf8);
    out.push_back('"');
  }
}

}  // namespace

// The listing shows the names as typed. Each token is written in one piece when its text needs no
// escape, as almost every one does.
void JsonListing::Show(std::span<const ListedToken> tokens) {
  static constexpr std::string_view kHead = ",{\"class\":\"";
  static constexpr std::string_view kMiddle = "\",\"text\":\"";
  json_.clear();
  for (const ListedToken& token : tokens) {
    const std::size_t at = json_.size();
    char* const room = json_.Extend(kHead.size() + kMiddle.size() + token.text.size() + 3);
    char* p = std::copy(kHead.begin(), kHead.end(), room);
    *p++ = static_cast<char>(token.cls);
    p = std::copy(kMiddle.begin(), kMiddle.end(), p);
    if (CopyPlain(token.text, p)) {
      p += token.text.size();
      *p++ = '"';
      *p++ = '}';
    } else {
      json_.Shrink(static_cast<std::size_t>(p - room) + at - 1);
      AppendJsonString(token.text, json_);
      json_.push_back('}');
    }
  }
}

// Only the JSON line shows the token listing; for the report the parser makes none.
Session::Session(OutputFormat format, Output& out)
    : format_(format), out_(out), parser_(format == OutputFormat::Json ? &listing_ : nullptr) {}

// The text is decoded first, each invalid byte sequence becoming U+FFFD.
void Session::Evaluate(std::string_view text) {
  input_ = FromUtf8(text);
  EvaluateEntries(input_);
}

// A line break never joins two entries; a text without any holds the one empty entry.
void Session::EvaluateEntries(std::u16string_view text) {
  EntryLines(text, entries_);
  RunEntries();
}

// A line of ASCII is not searched for a line break it cannot hold. A text without any entry
// holds the one empty entry, which a line of input skips.
void Session::EvaluateLine(std::u16string_view line, bool ascii) {
  if (ascii) {
    AsciiLineEntries(line, entries_);
  } else {
    EntryLines(line, entries_);
  }
  if (entries_.front().empty()) {
    return;
  }
  RunEntries();
}

// Each entry found, in order.
void Session::RunEntries() {
  for (const std::u16string_view entry : entries_) {
    Run(entry, true);
  }
}

// The engine itself reports the entry, given one that is just too long, so the report is the
// one any entry of that length gets.
void Session::RejectTooLong() {
  if (overlong_.empty()) {
    overlong_.assign(MathParser::kMaxEntryLength + 1, u' ');
  }
  Run(overlong_, false);
}

// The entry is handed to the parser, with ans standing for the value of the newest entry of the
// run that had one, and its output gathered in the chosen form.
void Session::Run(std::u16string_view entry, bool kept) {
  listing_.Clear();
  const Outcome& outcome =
      showSteps_ ? parser_.ParseWithSteps(entry, steps_, answer_) : parser_.Parse(entry, answer_);
  answer_ = outcome.AnswerAfter(answer_);
  if (format_ == OutputFormat::Json) {
    WriteJsonLine(outcome, kept ? &entry : nullptr);
  } else if (showSteps_) {
    WriteStepsBlock();
  } else {
    WriteReportBlock(outcome);
  }
  allAccepted_ = allAccepted_ && outcome.accepted();
}

// The engine's report, with LF ending each line, streamed piece by piece, so that a thousand error
// rows about a long text are never held as one string.
void Session::WriteReportBlock(const Outcome& outcome) {
  WriteReport(outcome, "\n", [this](const auto piece) { PutUtf8(piece); });
}

// One JSON object on one line: input, text, value, number, errors, tokens. The value is the display
// text without its leading blank. A rejected entry has no text, value or number: what its faulty
// parts left behind is no result.
void Session::WriteJsonLine(const Outcome& outcome, const std::u16string_view* input) {
  const Value& value = outcome.value;
  const ErrorList& errors = outcome.errors;
  out_.Put("{\"input\":");
  if (input) {
    PutJsonString(*input);
  } else {
    out_.Put("null");
  }
  if (outcome.accepted()) {
    out_.Put(",\"text\":");
    PutJsonString(outcome.text);
    out_.Put(",\"value\":");
    Bytes& out = out_.buffer();
    char shown[kMaxDisplayText];
    const char* const end = WriteDisplayText(value, outcome.exact, shown);
    const std::string_view bare =
        BareDisplayText(std::string_view(shown, static_cast<std::size_t>(end - shown)));
    out.push_back('"');
    out.append(bare);
    out.push_back('"');
    out.append(",\"number\":");
    char* const number = out.Extend(kMaxJsonNumber);
    out.Shrink(static_cast<std::size_t>(WriteJsonNumber(*value, number) - out.data()));
  } else {
    out_.Put(",\"text\":null,\"value\":null,\"number\":null");
  }
  out_.Put(",\"errors\":[");
  for (std::size_t i = 0; i < errors.size(); ++i) {
    out_.Put(i == 0 ? "{\"code\":" : ",{\"code\":");
    PutJsonString(errors.code(i));
    out_.Put(",\"message\":");
    PutJsonString(errors.message(i));
    out_.Put(",\"text\":");
    PutJsonString(errors.text(i));
    out_.Put(",\"count\":");
    char count[10];
    out_.Put(std::string_view(
        count, static_cast<std::size_t>(
                   std::to_chars(count, count + sizeof count, errors.count(i)).ptr - count)));
    out_.Put("}");
  }
  out_.Put("],\"tokens\":[");
  // The listing's members each begin with a comma, which the first one does without.
  out_.Put(listing_.json().empty() ? listing_.json() : listing_.json().substr(1));
  out_.Put("]");
  if (showSteps_) {
    WriteJsonSteps();
  }
  out_.Put("}\n");
}

// The steps view, each line ended by LF, after a blank line unless it is the first.
void Session::WriteStepsBlock() {
  if (stepsWritten_) {
    out_.Put("\n");
  }
  stepsWritten_ = true;
  WriteStepsText(steps_, u"\n", [this](std::u16string_view piece) { PutUtf8(piece); });
  out_.Put("\n");
}

// The member "steps": the view's step lines as strings, without their "= ", and the line that
// tells how many steps are left out; neither the entry's line nor its error lines.
void Session::WriteJsonSteps() {
  class JsonSteps final : public StepsSink {
   public:
    explicit JsonSteps(Output& out) : out_(out) {}
    void Line(StepsLine kind, std::u16string_view text) override {
      if (kind != StepsLine::Step && kind != StepsLine::More) {
        return;
      }
      if (!first_) {
        out_.Put(",");
      }
      first_ = false;
      AppendJsonString(text, out_.buffer());
      out_.Gathered();
    }

   private:
    Output& out_;
    bool first_ = true;
  };
  out_.Put(",\"steps\":[");
  JsonSteps sink(out_);
  steps_.Write(sink);
  out_.Put("]");
}

// A piece of a report, converted straight into the gathered output.
void Session::PutUtf8(std::u16string_view text) {
  AppendUtf8(text, out_.buffer());
  out_.Gathered();
}

// A piece of a report in ASCII, which is UTF-8 as it is.
void Session::PutUtf8(std::string_view ascii) {
  out_.Put(ascii);
}

// A text of the engine as a JSON string, straight into the gathered output.
void Session::PutJsonString(std::u16string_view text) {
  AppendJsonString(text, out_.buffer());
  out_.Gathered();
}

}  // namespace numora::cli
