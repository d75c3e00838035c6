// Feeds arbitrary entries to the calculator and checks, after every entry, what the error list,
// the returned text, the value and the token listing must satisfy whatever was typed. The input
// bytes are UTF-16LE code units cut into several entries (Entries.h), which go in order through
// one MathParser, as the entries of one window session do.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/Errors.h"
#include "engine/MathParser.h"
#include "engine/Report.h"
#include "engine/Scans.h"
#include "engine/StepsView.h"
#include "engine/TokenListing.h"
#include "engine/Tokens.h"
#include "fuzz/Entries.h"
#include "runtime/NumberText.h"
#include "runtime/Text.h"
#include "runtime/Value.h"
#include "tests/support/ReferenceEvaluator.h"
#include "tests/support/Support.h"
#include "tests/support/WalkScans.h"

namespace numora::fuzz {
namespace {

// Entries up to this length are also run through a fresh parser and must give exactly the same
// outcome.
constexpr std::size_t kComparedIndexed = 4096;
// The engine's scans are compared with the literal walk on entries up to this length, on at most
// about kComparedRanges ranges of each, since each walk costs the range's length.
constexpr std::size_t kComparedWalking = 1024;
constexpr int kComparedRanges = 1600;
// Entries of up to this many tokens are also evaluated by the literal recursive rules.
constexpr std::size_t kReferenceTokens = 512;
// Offending texts of one entry searched among its tokens row by row; later rows are sampled.
constexpr std::size_t kSearchedTexts = 64;

using Token = test::KeptToken;
using test::DigitsOf;
using test::Escape;
using test::Hex;
using test::KeptListing;
using test::LowerCase;
using test::ReferenceEvaluator;
using test::SameValue;

// Everything one Parse hands back, with the listing it showed.
struct Outcome {
  numora::Outcome parsed;
  KeptListing listing;
  const std::u16string& text = parsed.text;
  const Value& value = parsed.value;
  const ErrorList& errors = parsed.errors;
  const bool& exact = parsed.exact;

  Outcome() = default;
  Outcome(const Outcome&) = delete;
  Outcome& operator=(const Outcome&) = delete;
  void Keep(const numora::Outcome& outcome) { parsed = outcome; }
};

// Where in the input the entry under check stands, for the failure message.
struct Place {
  std::size_t index;
  std::size_t count;
  std::u16string_view entry;
  const Outcome* outcome;
};

using test::ValueText;

// Stops the run with the broken rule, the entry and what Parse gave back; libFuzzer then saves
// the whole input as the reproducer.
[[noreturn]] void Fail(const Place& place, const std::string& what) {
  std::string message = "\nnumora fuzz: " + what + "\n  entry " + DigitsOf(place.index + 1) +
                        " of " + DigitsOf(place.count) + " (" + DigitsOf(place.entry.size()) +
                        " code units): " + Escape(place.entry) + "\n";
  if (const Outcome* o = place.outcome) {
    message += "  text on return: " + Escape(o->text) + "\n  value: " + ValueText(o->value) + " " +
               Escape(DisplayText(o->value, o->exact)) + "\n  rows: " + DigitsOf(o->errors.size()) +
               "\n";
    for (std::size_t i = 0; i < o->errors.size() && i < 20; ++i) {
      message += "    " + Escape(o->errors.code(i)) + " " + Escape(o->errors.message(i)) + " " +
                 Escape(o->errors.text(i)) + "\n";
    }
    message += "  listing: " + DigitsOf(o->listing.tokens.size()) + " tokens\n";
  }
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::abort();
}

// A code unit's token class: A to Z and a to z are letters ("L"), digits, "." and "," number
// characters ("N"), every other code unit a symbol ("S").
TokenClass ClassOf(char16_t c) {
  c = LowerCase(c);
  if (c >= u'a' && c <= u'z')
    return TokenClass::Name;
  if ((c >= u'0' && c <= u'9') || c == u'.' || c == u',')
    return TokenClass::Number;
  return TokenClass::Symbol;
}

// The tokens the calculator must find in a blank-stripped entry: runs of letters, runs of number
// characters, and single symbols. A run of number characters with a second decimal point ends
// the tokenizing; that number keeps the second point only when it is the entry's last character.
// A number with a second point or a comma is invalid.
struct Tokenizing {
  std::vector<Token> tokens;
  bool invalidNumber = false;
};

// A run of digits and one point that holds a digit and no comma may go on with an exponent:
// "e" or "E", an optional sign and digits; the run then goes on as before, any point counting as
// a second one.
Tokenizing ExpectedTokens(std::u16string_view s) {
  Tokenizing out;
  std::size_t i = 0;
  while (i < s.size()) {
    const TokenClass cls = ClassOf(s[i]);
    std::size_t j = i + 1;
    if (cls != TokenClass::Symbol) {
      int points = s[i] == u'.' ? 1 : 0;
      bool exponent = cls != TokenClass::Number;
      for (;; ++j) {
        if (!exponent && j < s.size() && (s[j] == u'e' || s[j] == u'E')) {
          const std::u16string_view run = s.substr(i, j - i);
          std::size_t k = j + 1;
          if (k < s.size() && (s[k] == u'+' || s[k] == u'-'))
            ++k;
          const bool digit = run.find_first_of(u"0123456789") != std::u16string_view::npos;
          if (digit && run.find(u',') == std::u16string_view::npos && k < s.size() &&
              s[k] >= u'0' && s[k] <= u'9') {
            while (k < s.size() && s[k] >= u'0' && s[k] <= u'9')
              ++k;
            j = k;
            points = 1;
          }
          exponent = true;
        }
        if (j >= s.size() || ClassOf(s[j]) != cls)
          break;
        if (s[j] == u'.' && ++points == 2) {
          const std::size_t end = j + 1 == s.size() ? j + 1 : j;
          out.tokens.push_back({cls, std::u16string(s.substr(i, end - i))});
          out.invalidNumber = true;
          return out;
        }
        if (s[j] == u',')
          exponent = true;
      }
    }
    out.tokens.push_back({cls, std::u16string(s.substr(i, j - i))});
    out.invalidNumber =
        out.invalidNumber || out.tokens.back().text.find(u',') != std::u16string::npos;
    i = j;
  }
  return out;
}

// The entry as it is read: every blank (a blank, a tab, a no-break space, a thin space) taken out,
// the operators of printed text (multiplication signs, the division sign, the minus sign) as
// their ASCII characters, and one "=" at the end taken off.
std::u16string WithoutBlanks(std::u16string_view entry) {
  std::u16string out;
  for (char16_t c : entry) {
    if (c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u2009')
      continue;
    if (c == u'\u00D7' || c == u'\u22C5')
      c = u'*';
    else if (c == u'\u00F7')
      c = u'/';
    else if (c == u'\u2212')
      c = u'-';
    out.push_back(c);
  }
  if (!out.empty() && out.back() == u'=')
    out.pop_back();
  return out;
}

// The calculator's functions, in any letter case: the three of trigonometry, their inverses, the
// square root, the magnitude, the two logarithms and the exponential.
bool IsFunctionName(std::u16string_view name) {
  static const std::u16string_view kNames[] = {u"sin",  u"cos", u"tan", u"asin", u"acos", u"atan",
                                               u"sqrt", u"abs", u"ln",  u"log",  u"exp"};
  const std::u16string lower = LowerCase(name);
  for (const std::u16string_view known : kNames) {
    if (lower == known)
      return true;
  }
  return false;
}

// pi, e and ans, in any letter case: the names that stand for a value.
bool IsValueName(std::u16string_view name) {
  const std::u16string lower = LowerCase(name);
  return lower == u"pi" || lower == u"e" || lower == u"ans";
}

// The normalised entry of an accepted expression: the token texts, function names in lower case,
// a blank on each side of every operator "+" and "-". A "+" or "-" that is the first token, or
// follows "(", an operator, a sign or a function's name, is a sign and stands without blanks.
std::u16string Rebuilt(const std::vector<Token>& tokens) {
  std::u16string out;
  bool signPlace = true;
  for (const Token& t : tokens) {
    const bool plusOrMinus = t.text == u"+" || t.text == u"-";
    if (plusOrMinus && !signPlace) {
      out += u" " + t.text + u" ";
    } else {
      out += t.cls == TokenClass::Name ? LowerCase(t.text) : t.text;
    }
    signPlace = t.text == u"(" || plusOrMinus || t.text == u"*" || t.text == u"/" ||
                t.text == u"^" || (t.cls == TokenClass::Name && IsFunctionName(t.text));
  }
  return out;
}

// Whether `text` is the joined texts of tokens first..last for some run of consecutive tokens,
// where a name may stand in lower case (the calculator lower-cases function names it evaluates).
// Candidate runs are found by a rolling hash of the lower-cased entry, so that a thousand rows
// about a long entry cost a walk over the token starts each, and the same text is checked once.
class RunFinder {
 public:
  explicit RunFinder(const std::vector<Token>& tokens) : tokens_(tokens) {
    std::u16string folded;
    for (const Token& t : tokens) {
      starts_.push_back(folded.size());
      folded += LowerCase(t.text);
    }
    starts_.push_back(folded.size());
    tokenAt_.assign(folded.size() + 1, kNone);
    for (std::size_t k = 0; k < starts_.size(); ++k)
      tokenAt_[starts_[k]] = k;
    prefix_.push_back(0);
    power_.push_back(1);
    for (const char16_t c : folded) {
      prefix_.push_back(prefix_.back() * kBase + c + 1);
      power_.push_back(power_.back() * kBase);
    }
  }

  // How many texts needed a walk over the token starts so far.
  std::size_t Searches() const { return searches_; }

  bool IsRun(std::u16string_view text) {
    const std::size_t length = text.size();
    if (length == 0 || length + 1 > prefix_.size())
      return false;
    // Rows about the same range slice the same text out of the error list; it is checked once.
    const std::pair<const char16_t*, std::size_t> slice{text.data(), length};
    if (foundSlices_.contains(slice))
      return true;
    std::uint64_t hash = 0;
    for (const char16_t c : text)
      hash = hash * kBase + LowerCase(c) + 1;
    for (const auto& [h, l] : found_) {
      if (h == hash && l == length) {
        foundSlices_.insert(slice);
        return true;
      }
    }
    ++searches_;
    for (std::size_t k = 0; k + 1 < starts_.size(); ++k) {
      const std::size_t at = starts_[k];
      if (at + length >= tokenAt_.size())
        break;
      const std::size_t end = tokenAt_[at + length];
      if (end == kNone || Slice(at, length) != hash || !MatchesTokens(text, k, end))
        continue;
      found_.emplace_back(hash, length);
      foundSlices_.insert(slice);
      return true;
    }
    return false;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::uint64_t kBase = 0x100000001B3;  // odd; arithmetic wraps modulo 2^64

  // Hash of the lower-cased entry's code units at..at+length-1. Equal hashes are confirmed
  // token by token before a run counts as found; a text found once is known by its hash.
  std::uint64_t Slice(std::size_t at, std::size_t length) const {
    return prefix_[at + length] - prefix_[at] * power_[length];
  }

  // Each token of the run as typed, or a name wholly in lower case.
  bool MatchesTokens(std::u16string_view text, std::size_t first, std::size_t end) const {
    std::size_t pos = 0;
    for (std::size_t k = first; k < end; ++k) {
      const std::u16string& typed = tokens_[k].text;
      const std::u16string_view part = text.substr(pos, typed.size());
      if (part != typed && !(tokens_[k].cls == TokenClass::Name && part == LowerCase(typed)))
        return false;
      pos += typed.size();
    }
    return true;
  }

  const std::vector<Token>& tokens_;
  std::vector<std::size_t> starts_;    // offset of each token in the entry, and the entry's end
  std::vector<std::size_t> tokenAt_;   // token number starting at each offset, kNone inside one
  std::vector<std::uint64_t> prefix_;  // hash of each prefix of the lower-cased entry
  std::vector<std::uint64_t> power_;
  std::vector<std::pair<std::uint64_t, std::size_t>> found_;  // texts found: hash, length
  std::set<std::pair<const char16_t*, std::size_t>> foundSlices_;
  std::size_t searches_ = 0;
};

// The display text of an accepted value reads back as that value: an exact value with every digit,
// one that is not to its 15 significant digits; a blank before a value of 0 or more and "-" before
// a negative one.
void CheckDisplayText(const Place& place, const Value& value, bool exactValue) {
  const std::u16string shown = DisplayText(value, exactValue);
  const Decimal exact = *value;
  if (shown.empty() || shown[0] != (exact.IsNegative() ? u'-' : u' ')) {
    Fail(place, "display text does not start with the sign place");
  }
  for (char16_t c : shown.substr(1)) {
    if (c > 0x7F)
      Fail(place, "display text holds a non-ASCII character");
  }
  // After the sign place, the magnitude.
  const std::u16string_view number = std::u16string_view(shown).substr(1);
  const std::size_t length = ReadNumber(number.data(), number.data() + number.size()).length;
  if (number.empty() || length != number.size()) {
    Fail(place, "display text " + Escape(shown) + " is not a number");
  }
  // Every shown value reads back within the range, the largest ones too.
  const Decimal read = TextToNumber(number);
  if (read.beyondRange())
    Fail(place, "display text " + Escape(shown) + " reads back as an overflow");
  const Decimal magnitude = exact.IsNegative() ? -exact : exact;
  if (exactValue) {
    if (!(read == magnitude))
      Fail(place, "display text " + Escape(shown) + " of an exact value is not all of it");
    return;
  }
  // Half a unit in the last shown digit.
  const Decimal difference = read - magnitude;
  const Decimal bound = magnitude * Decimal::FromParts(5, -15, false);
  if (bound < difference || difference < -bound) {
    Fail(place, "display text " + Escape(shown) + " does not read back as the value");
  }
}

// Every entry replaces the listing, and the listing text has one CR LF line per token.
void CheckListing(const Place& place, const KeptListing& listing) {
  if (listing.shows == 0)
    Fail(place, "the token listing was not replaced");
  std::u16string lines;
  for (const Token& t : listing.tokens)
    lines += std::u16string(1, static_cast<char16_t>(t.cls)) + u", " + t.text + u"\r\n";
  if (listing.formatted != lines)
    Fail(place, "the listing text is not one CR LF line per token");
}

// Whether the list holds exactly one row, of that kind, code and message, with no offending text.
bool HasRow(const ErrorList& errors, ErrorKind kind, std::u16string_view code,
            std::u16string_view message) {
  return errors.size() == 1 && errors.kind(0) == kind && errors.code(0) == code &&
         errors.message(0) == message && errors.text(0).empty();
}

// The engine's value and rows are those of the literal evaluation.
void CompareWithReference(const Place& place, const Outcome& o) {
  ReferenceEvaluator reference(o.listing.tokens);
  const Value value = reference.Run();
  const auto& faults = reference.faults();
  if (!SameValue(value, o.value)) {
    Fail(place, "the value differs from the literal evaluation's, " + ValueText(value) + " " +
                    Escape(DisplayText(value, false)) + " with " + DigitsOf(faults.size()) +
                    " rows");
  }
  // The literal faults, one row each, collapsed as the report lists them.
  std::vector<test::Row> met;
  for (const auto& fault : faults) {
    met.push_back({std::u16string(ErrorCode(fault.kind)), std::u16string(ErrorMessage(fault.kind)),
                   reference.TextOf(fault)});
  }
  const std::vector<test::Row> expected = test::Collapsed(met);
  const std::vector<test::Row> rows = test::Rows(o.errors);
  for (std::size_t i = 0; i < expected.size() || i < rows.size(); ++i) {
    if (i >= expected.size() || i >= rows.size() || expected[i] != rows[i]) {
      std::string want = "no row";
      if (i < expected.size()) {
        want = Escape(expected[i].code) + " " + Escape(expected[i].text) + " x" +
               DigitsOf(expected[i].count);
      }
      Fail(place, "row " + DigitsOf(i + 1) + " differs from the literal evaluation's: " + want +
                      " (of " + DigitsOf(expected.size()) + " rows)");
    }
  }
}

// An Invalid Number row names a whole run of number characters of the entry (digits, "." and
// ",", with an exponent's letter and sign inside), one that holds a comma or a second point.
bool NamesAnInvalidNumber(std::u16string_view stripped, std::u16string_view text) {
  const std::size_t at = stripped.find(text);
  if (text.empty() || at == std::u16string_view::npos)
    return false;
  const auto numeral = [](char16_t c) { return IsDigit(c) || c == u'.' || c == u','; };
  if (!numeral(text.back()) ||
      (at + text.size() < stripped.size() && numeral(stripped[at + text.size()])))
    return false;
  return text.find(u',') != std::u16string_view::npos ||
         std::count(text.begin(), text.end(), u'.') +
                 (text.find_first_of(u"Ee") != std::u16string_view::npos) >=
             2;
}

// The rules every outcome of one entry obeys.
void CheckOutcome(const Place& place, const Outcome& o) {
  const std::u16string_view entry = place.entry;
  const ErrorList& errors = o.errors;

  if (errors.met() > MathParser::kMaxRecordedRows + 1)
    Fail(place, "more than 1,001 faults met");
  std::size_t counted = 0;
  for (std::size_t i = 0; i < errors.size(); ++i) {
    counted += errors.count(i);
    for (std::size_t j = 0; j < i && i < kSearchedTexts; ++j) {
      if (errors.kind(j) == errors.kind(i) && errors.text(j) == errors.text(i))
        Fail(place, "rows " + DigitsOf(j + 1) + " and " + DigitsOf(i + 1) + " are the same row");
    }
  }
  if (counted != errors.met())
    Fail(place, "the rows' counts do not add up to the faults met");
  CheckListing(place, o.listing);
  // The report block, written piece by piece as the output box takes it: only its start and end
  // are kept, since a thousand rows about a long entry make a report of many megabytes.
  std::u16string head;
  std::u16string tail;
  WriteReport(o.parsed, "\r\n", [&](const auto piece) {
    if (head.size() < 7)
      head.append(piece.begin(),
                  piece.begin() + std::min<std::size_t>(piece.size(), 7 - head.size()));
    tail.append(piece.end() - std::min<std::size_t>(piece.size(), 4), piece.end());
    if (tail.size() > 4)
      tail.erase(0, tail.size() - 4);
  });
  if (tail != u"\r\n\r\n" || (head == u"Error\r\n") != !errors.empty()) {
    Fail(place, "the report block is malformed");
  }

  if (entry.size() > MathParser::kMaxEntryLength) {
    if (!HasRow(errors, ErrorKind::TooLong, u"06", u"Expression too long")) {
      Fail(place, "an entry over 32,766 code units does not give the one row 06");
    }
    if (!o.text.empty())
      Fail(place, "an entry that is too long has a text");
    if (o.value.has_value())
      Fail(place, "an entry that is too long left a value");
    if (!o.listing.tokens.empty())
      Fail(place, "an entry that is too long left a listing");
    return;
  }

  const std::u16string stripped = WithoutBlanks(entry);
  if (stripped.empty()) {
    if (!HasRow(errors, ErrorKind::BadExpression, u"00", u"Bad Expression")) {
      Fail(place, "an empty entry does not give the one row 00 with an empty text");
    }
    if (!o.text.empty())
      Fail(place, "an empty entry does not come back empty");
    if (o.value.has_value())
      Fail(place, "an empty entry left a value");
    if (!o.listing.tokens.empty())
      Fail(place, "an empty entry left a listing");
    return;
  }

  const Tokenizing expected = ExpectedTokens(stripped);
  const std::vector<Token>& tokens = o.listing.tokens;
  if (tokens != expected.tokens)
    Fail(place, "the listed tokens are not the entry's tokens");

  bool invalidNumberRow = false;
  for (std::size_t i = 0; i < errors.size(); ++i) {
    invalidNumberRow = invalidNumberRow || errors.kind(i) == ErrorKind::InvalidNumber;
  }
  if (expected.invalidNumber || invalidNumberRow) {
    if (!expected.invalidNumber)
      Fail(place, "Invalid Number without a second decimal point or a comma");
    if (errors.size() != 1 || errors.kind(0) != ErrorKind::InvalidNumber ||
        errors.code(0) != u"02" || errors.message(0) != u"Invalid Number" ||
        !NamesAnInvalidNumber(stripped, errors.text(0))) {
      Fail(place, "an invalid number does not give the one row 02 naming the number");
    }
    if (!o.text.empty())
      Fail(place, "an invalid number has a text");
    if (o.value.has_value())
      Fail(place, "an invalid number left a value");
    return;
  }

  if (tokens.size() <= kReferenceTokens)
    CompareWithReference(place, o);

  if (errors.empty()) {
    for (const Token& t : tokens) {
      if (t.cls == TokenClass::Name && !IsFunctionName(t.text) && !IsValueName(t.text))
        Fail(place, "a name other than a function, a constant or ans");
    }
    if (o.text != Rebuilt(tokens))
      Fail(place, "the text is not the rebuilt token texts");
    if (!o.value)
      Fail(place, "an accepted entry gives no value");
    if (o.value->beyondRange())
      Fail(place, "an accepted entry gives no number");
    CheckDisplayText(place, o.value, o.exact);
    return;
  }

  // Faults found while evaluating.
  if (!o.text.empty())
    Fail(place, "a rejected entry has a text");
  if (!o.value)
    Fail(place, "an evaluated entry left no value");
  RunFinder runs(tokens);
  for (std::size_t i = 0; i < errors.size(); ++i) {
    // Past the first distinct texts, a sample of the rows keeps entries with a thousand rows
    // about a long entry quick to check.
    if (runs.Searches() >= kSearchedTexts && i % 16 != 0 && i + 1 != errors.size())
      continue;
    const ErrorKind kind = errors.kind(i);
    if (kind == ErrorKind::TooManyErrors) {
      if (i + 1 != errors.size() || !errors.text(i).empty() || errors.count(i) != 1 ||
          errors.met() != MathParser::kMaxRecordedRows + 1) {
        Fail(place, "Too many errors is not the empty last row after 1,000 faults");
      }
      continue;
    }
    if (kind == ErrorKind::TooLong || kind == ErrorKind::InvalidNumber) {
      Fail(place, "a tokenizing row among the evaluation rows");
    }
    if (!runs.IsRun(errors.text(i))) {
      Fail(place, "offending text of row " + DigitsOf(i + 1) + " is no run of whole tokens");
    }
  }
  if (errors.met() == MathParser::kMaxRecordedRows + 1 &&
      errors.kind(errors.size() - 1) != ErrorKind::TooManyErrors) {
    Fail(place, "the 1,001st fault is not Too many errors");
  }
}

// The same entries parsed with their steps, by a parser of their own, give the session's outcome,
// and the steps view agrees with it: an accepted entry's view starts with its text and ends with
// its value as a step line; a faulty entry's view ends with "Error" and one line per row; at most
// 1,001 step lines and one line of steps left out stand between. Entries up to the length the
// index is compared on are enough to pass the cap; longer ones would spend the run on writing
// views of millions of characters.
void CompareSteps(const Place& place, const Outcome& session, MathParser& parser,
                  StepsView& steps) {
  if (place.entry.size() > kComparedIndexed)
    return;
  const numora::Outcome& parsed = parser.ParseWithSteps(place.entry, steps);
  bool same = parsed.text == session.text && SameValue(parsed.value, session.value) &&
              parsed.exact == session.exact && parsed.errors.size() == session.errors.size();
  for (std::size_t i = 0; same && i < parsed.errors.size(); ++i)
    same = parsed.errors.kind(i) == session.errors.kind(i) &&
           parsed.errors.text(i) == session.errors.text(i) &&
           parsed.errors.count(i) == session.errors.count(i);
  if (!same)
    Fail(place, "parsing with steps gives another outcome");

  class Lines final : public StepsSink {
   public:
    void Line(StepsLine kind, std::u16string_view text) override {
      kinds.push_back(kind);
      if (kinds.size() == 1)
        first.assign(text);
      last.assign(text);
    }
    std::vector<StepsLine> kinds;
    std::u16string first;
    std::u16string last;
  };
  Lines lines;
  steps.Write(lines);
  const std::size_t stepLines =
      static_cast<std::size_t>(std::count(lines.kinds.begin(), lines.kinds.end(), StepsLine::Step));
  if (stepLines > StepsView::kMaxShownSteps + 1)
    Fail(place, "the steps view shows " + DigitsOf(stepLines) + " step lines");
  if (session.errors.empty()) {
    std::u16string value = DisplayText(session.value, session.exact);
    if (value.starts_with(u' '))
      value.erase(0, 1);
    // An entry that reads ans, which is 0 here, says so beside its text.
    const bool readsAns = session.text.find(u"ans") != std::u16string::npos;
    const std::u16string entryLine = session.text + (readsAns ? u"      ans = 0" : u"");
    if (lines.kinds.size() < 2 || lines.kinds.front() != StepsLine::Entry ||
        lines.first != entryLine || lines.kinds.back() != StepsLine::Step || lines.last != value)
      Fail(place, "the steps view of an accepted entry reads " + Escape(lines.first) + " ... " +
                      Escape(lines.last));
    return;
  }
  const std::size_t errorLines = static_cast<std::size_t>(
      std::count(lines.kinds.begin(), lines.kinds.end(), StepsLine::Error));
  if (errorLines != session.errors.size() + 1 || lines.kinds.back() != StepsLine::Error)
    Fail(place, "the steps view of a faulty entry has " + DigitsOf(errorLines) + " error lines");
}

// A fresh parser gives what the session's parser gave: the same text, value, rows and listing, so
// nothing of an earlier entry leaks into a later one.
void CompareFreshParser(const Place& place, const Outcome& session) {
  if (place.entry.size() > kComparedIndexed)
    return;
  Outcome fresh;
  MathParser parser(&fresh.listing);
  fresh.Keep(parser.Parse(place.entry));
  bool same = fresh.text == session.text && SameValue(fresh.value, session.value) &&
              fresh.exact == session.exact && fresh.errors.size() == session.errors.size() &&
              fresh.listing.tokens == session.listing.tokens;
  for (std::size_t i = 0; same && i < fresh.errors.size(); ++i) {
    same = fresh.errors.kind(i) == session.errors.kind(i) &&
           fresh.errors.text(i) == session.errors.text(i) &&
           fresh.errors.count(i) == session.errors.count(i);
  }
  if (!same) {
    Fail(place, "a fresh parser gives another outcome (" + DigitsOf(fresh.errors.size()) +
                    " rows, text " + Escape(fresh.text) + ", value " + ValueText(fresh.value) +
                    " " + Escape(DisplayText(fresh.value, fresh.exact)) + ")");
  }
}

// The engine's scans answer the entry's ranges as the literal walk does, each way they can
// answer: every range of a short entry, ranges a stride apart in a longer one, with fault counts
// stopped at several caps.
void CompareScans(const Place& place) {
  if (place.entry.size() > kComparedWalking)
    return;
  Tokens tokens;
  tokens.Tokenize(place.entry);
  const std::span<const Symbol> symbols = tokens.symbols();
  const test::WalkScans walk(symbols);
  const int count = tokens.count();
  int stride = 1;
  while ((count / stride) * (count / stride) / 2 > kComparedRanges)
    ++stride;
  for (const ScanPath path : test::kScanPaths) {
    const test::ForcedScanPath forced(path);
    IndexedScans scans;
    scans.Prepare(symbols);
    const std::string way = std::string(" (") + test::ScanPathName(path) + ")";
    for (int first = 1; first <= count; first += stride) {
      for (int last = first + 1; last <= count; last += stride) {
        if (symbols[first] == Symbol::Open && symbols[last] == Symbol::Close &&
            walk.Paired(first, last) != scans.Paired(first, last))
          Fail(place, "the scans pair tokens " + DigitsOf(static_cast<std::size_t>(first)) + ".." +
                          DigitsOf(static_cast<std::size_t>(last)) + " otherwise than the walk" +
                          way);
        for (const int cap : {1, 1001}) {
          const Split want = walk.Find(first, last, cap);
          const Split got = scans.Find(first, last, cap);
          if (want.op != got.op || want.position != got.position ||
              want.badBrackets != got.badBrackets || want.bracketFaults != got.bracketFaults ||
              want.sign != got.sign)
            Fail(place, "the scans split tokens " + DigitsOf(static_cast<std::size_t>(first)) +
                            ".." + DigitsOf(static_cast<std::size_t>(last)) + " at " +
                            DigitsOf(static_cast<std::size_t>(got.position)) + ", the walk at " +
                            DigitsOf(static_cast<std::size_t>(want.position)) + way);
        }
      }
    }
  }
}

}  // namespace
}  // namespace numora::fuzz

// One fuzz input: its entries go in order through one parser, and each outcome is checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace numora::fuzz;
  const std::vector<std::u16string> entries = SplitEntries(data, size);
  Outcome session;
  numora::MathParser parser(&session.listing);
  numora::MathParser stepsParser;
  numora::StepsView steps;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    session.listing.shows = 0;
    session.Keep(parser.Parse(entries[i]));
    const Place place{i, entries.size(), entries[i], &session};
    CompareSteps(place, session, stepsParser, steps);
    CheckOutcome(place, session);
    CompareFreshParser(place, session);
    CompareScans(place);
  }
  return 0;
}
