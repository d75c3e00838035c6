#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Errors.h"
#include "engine/MathParser.h"
#include "engine/TokenListing.h"
#include "runtime/Value.h"

namespace numora::cli {

// How each entry is written: the report block of the output box, or one JSON object per line.
enum class OutputFormat { Report, Json };

// Keeps the token listing of the last entry, as typed and already in UTF-8, for its JSON line.
class KeptListing final : public TokenListing {
 public:
  struct Token {
    char cls;  // 'L', 'N' or 'S'
    std::string text;
  };

  void Show(std::span<const ListedToken> tokens) override;
  void Clear() { tokens_.clear(); }
  const std::vector<Token>& tokens() const { return tokens_; }

 private:
  std::vector<Token> tokens_;
};

// One run of the tool: every entry goes through the same parser, in order, as the entries typed
// into the window would, and each one's output is written as soon as it is evaluated.
class Session {
 public:
  Session(OutputFormat format, std::ostream& out);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Evaluates one entry given as UTF-8 and writes its output; a CR or LF inside it is taken out,
  // so the entry's lines are joined. True when the entry was accepted (no error row).
  bool Evaluate(std::string_view entry);

  // True while no entry so far reported an error.
  bool AllAccepted() const { return allAccepted_; }

 private:
  void WriteReportBlock(const Outcome& outcome);
  void WriteJsonLine(std::u16string_view input, const Outcome& outcome);
  void Put(std::string_view bytes) {
    pending_.append(bytes);
    if (pending_.size() >= kPendingLimit) {
      Drain();
    }
  }
  void Drain();
  void PutUtf8(std::u16string_view text);
  void PutJsonString(std::u16string_view text);
  void PutJson(std::string_view utf8);

  OutputFormat format_;
  std::ostream& out_;
  KeptListing listing_;
  MathParser parser_;
  std::string buffer_;  // reused for each piece of output
  // Output not yet handed to the stream: written at the end of each entry, and sooner once it
  // grows past the limit, so that a long report is never held whole.
  static constexpr std::size_t kPendingLimit = 1 << 16;
  std::string pending_;
  bool allAccepted_ = true;
};

}  // namespace numora::cli
