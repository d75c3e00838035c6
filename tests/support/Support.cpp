/*
 * Runs entries through the parser and turns the results into owned values that tests can compare
 * and print. An entry goes through Enter or EnterSeen, the error list is copied into rows, and
 * Differences sets a Seen result against an expected one, giving an empty string when they agree.
 * Expected rows come from the small row builders, which Met, Collapsed and the + operator count,
 * merge and join. Escape and TestName share StretchesOf, so that long repetitive entries stay
 * short in messages and test names. WaitForChild stands apart: it bounds how long a child process
 * may run and reports how it ended.
 */
#include "tests/support/Support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "runtime/NumberText.h"

namespace numora::test {

std::u16string Report(const Outcome& outcome, std::string_view newline) {
  std::u16string report;
  // Pieces are appended by iterator range because the sink accepts whatever character type a piece
  // has; narrow characters widen one by one.
  WriteReport(outcome, newline,
              [&report](const auto piece) { report.append(piece.begin(), piece.end()); });
  return report;
}

std::u16string LowerCase(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower)
    c = numora::LowerCase(c);
  return lower;
}

// Replaces the kept tokens with the latest listing, while the number of calls accumulates until
// EnterSeen sets it back to 0. The token texts are copied, so they can be read after the listing's
// own storage has changed.
void KeptListing::Show(std::span<const ListedToken> listed) {
  ++shows;
  tokens.clear();
  for (const ListedToken& t : listed)
    tokens.push_back({t.cls, std::u16string(t.text)});
  formatted = FormatListing(listed);
}

// Two absent values are the same, and an absent one never equals a present one. The presence check
// comes first because the last line reads b on the strength of a alone. The sign is compared
// separately so that zeros differing only in sign count as different.
bool SameValue(const Value& a, const Value& b) {
  if (a.has_value() != b.has_value())
    return false;
  return !a || (*a == *b && a->IsNegative() == b->IsNegative());
}

// Goes through the shortest text that reads back as the same double, so a literal 0.1 becomes the
// decimal 0.1 and not the long binary expansion of the double. That text is at most 24 characters,
// which fits the buffer.
TableValue::TableValue(double literal) {
  char digits[32];
  const char* const end = std::to_chars(digits, digits + sizeof digits, literal).ptr;
  emplace(DecimalOf(std::string_view(digits, static_cast<std::size_t>(end - digits))));
}

Decimal DecimalOf(std::string_view text) {
  // Each char becomes one code unit with no decoding, so the text should be ASCII.
  const std::u16string wide(text.begin(), text.end());
  return TextToNumber(wide);
}

std::string ValueText(const Value& value) {
  if (!value)
    return "no value";
  char digits[kMaxNumberText];
  return std::string(digits, WriteNumber(*value, kJsonForm, digits));
}

// Pads with zeros on the left up to the width but never cuts: 10 at width 4 gives "000a", while
// 0x221A at width 2 gives "221a". Eight digits hold any 32-bit value.
std::string Hex(std::uint32_t value, int width) {
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
  std::string text(digits, end);
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

std::string DigitsOf(std::size_t value) {
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Takes the lowest digit first and puts each new one in front, so 120 builds "0", "20", "120".
// Zero yields an empty string, which callers have to handle themselves.
std::string CoefficientDigits(Uint128 coefficient) {
  std::string digits;
  for (Uint128 c = coefficient; c != 0; c /= 10)
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(c % 10)));
  return digits;
}

namespace {

// A stretch of a text: `piece` written `times` times in a row.
struct Stretch {
  std::u16string_view piece;
  std::size_t times = 1;
};

// A text cut into stretches: wherever a piece of at most `longestPiece` code units repeats so
// that the repeats cover more than eight code units, one stretch holds them all (the piece that
// covers most wins); every other code unit is a stretch of its own.
std::vector<Stretch> StretchesOf(std::u16string_view text, std::size_t longestPiece) {
  std::vector<Stretch> stretches;
  for (std::size_t i = 0; i < text.size();) {
    Stretch best{text.substr(i, 1), 1};
    // A piece is tried only if it fits at least twice in what is left. Candidates grow from one
    // code unit up, and the comparison below is strict, so the shortest piece wins a tie: in
    // "121212121212" both "12" six times and "1212" three times cover twelve units, and "12" is
    // kept.
    for (std::size_t length = 1; length <= longestPiece && i + 2 * length <= text.size();
         ++length) {
      const std::u16string_view piece = text.substr(i, length);
      std::size_t times = 1;
      while (i + (times + 1) * length <= text.size() &&
             text.substr(i + times * length, length) == piece)
        ++times;
      if (times * length > 8 && times * length > best.piece.size() * best.times)
        best = {piece, times};
    }
    stretches.push_back(best);
    // Moves past everything the stretch covers; a stretch is at least one code unit long, so the
    // loop always advances.
    i += best.piece.size() * best.times;
  }
  return stretches;
}

}  // namespace

std::string Escape(std::u16string_view text) {
  std::string out = "\"";
  // With pieces of one code unit, only runs of a single character are shortened: nine times "a"
  // prints as a{x9}, while eight are written out in full.
  for (const Stretch& stretch : StretchesOf(text, 1)) {
    const char16_t c = stretch.piece.front();
    if (c == u'\\' || c == u'"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "\\u" + Hex(c, 4);
    }
    if (stretch.times > 1)
      out += "{x" + DigitsOf(stretch.times) + "}";
  }
  return out + "\"";
}

namespace {

template <typename Char>
std::basic_string<Char> RepeatedText(std::basic_string_view<Char> piece, std::size_t times) {
  std::basic_string<Char> out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i)
    out += piece;
  return out;
}

}  // namespace

std::u16string Repeated(std::u16string_view piece, std::size_t times) {
  return RepeatedText(piece, times);
}

std::string Repeated(std::string_view piece, std::size_t times) {
  return RepeatedText(piece, times);
}

namespace {

// One code unit as a test name spells it: letters and digits as they are, a symbol by its name
// between underscores, any other code unit in hex.
std::string Spelled(char16_t c) {
  if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
    return std::string(1, static_cast<char>(c));
  switch (c) {
    case u'(':
      return "_Open_";
    case u')':
      return "_Close_";
    case u'+':
      return "_Plus_";
    case u'-':
      return "_Minus_";
    case u'*':
      return "_Times_";
    case u'/':
      return "_Over_";
    case u'^':
      return "_Pow_";
    case u'.':
      return "_Point_";
    case u',':
      return "_Comma_";
    case u' ':
      return "_Blank_";
    case u'"':
      return "_Quote_";
    case u'=':
      return "_Equals_";
    default:
      // An underscore lands here too and becomes "_x5f_", so it is not lost when Tidy drops
      // separators.
      return "_x" + Hex(c, 2) + "_";
  }
}

// A spelled name as GoogleTest takes it: no double or edge underscores.
std::string Tidy(std::string_view name) {
  std::string tidy;
  for (const char c : name) {
    // Skips an underscore at the start or after another one, so "2+-3", spelled "2_Plus__Minus_3",
    // becomes "2_Plus_Minus_3". A trailing one is removed after the loop.
    if (c == '_' && (tidy.empty() || tidy.back() == '_'))
      continue;
    tidy.push_back(c);
  }
  while (!tidy.empty() && tidy.back() == '_')
    tidy.pop_back();
  return tidy;
}

}  // namespace

// Spells the entry out in full if that fits the limit. Otherwise it folds repeats and adds the
// entry's length in code units, and if that is still too long it keeps only the two ends of the
// folded name.
std::string TestName(std::u16string_view entry) {
  std::string literal;
  for (const char16_t c : entry)
    literal += Spelled(c);
  literal = Tidy(literal);
  // Every code unit spells at least one letter or digit, so only an empty entry gets here with
  // nothing left.
  if (literal.empty())
    return "Empty";
  if (literal.size() <= kLongestEntryName)
    return literal;

  std::string shape;
  for (const Stretch& stretch : StretchesOf(entry, 8)) {
    // A repeated piece stands apart from what comes before it: "1_0_Repeated6144".
    if (stretch.times > 1)
      shape += "_";
    for (const char16_t c : stretch.piece)
      shape += Spelled(c);
    if (stretch.times > 1)
      shape += "_Repeated" + DigitsOf(stretch.times) + "_";
  }
  shape = Tidy(shape);
  const std::string length = "_Length" + DigitsOf(entry.size());
  if (shape.size() + length.size() > kLongestEntryName) {
    // The start and the end of the shape, which tell most rows of a table apart, each cut where
    // a spelled symbol begins or ends when there is one near.
    const std::size_t kept = kLongestEntryName - length.size() - 5;
    std::string_view start = std::string_view(shape).substr(0, kept - kept / 3);
    std::string_view end = std::string_view(shape).substr(shape.size() - kept / 3);
    // An underscore among the last seven characters marks a name that may be cut in half, so a
    // start ending in "_Plus_Min" is shortened to "_Plus". The end is treated likewise from its
    // front.
    if (const std::size_t at = start.rfind('_');
        at != std::string_view::npos && at + 8 > start.size())
      start = start.substr(0, at);
    if (const std::size_t at = end.find('_'); at != std::string_view::npos && at < 8)
      end = end.substr(at + 1);
    shape = Tidy(start) + "_etc_" + Tidy(end);
  }
  return shape + length;
}

Row BadExpression(std::u16string text) {
  return {u"00", u"Bad Expression", std::move(text)};
}
Row NotDefined(std::u16string text) {
  return {u"01", u"Variable not defined or character out of place", std::move(text)};
}
Row BadParentheses(std::u16string text) {
  return {u"02", u"Bad parentheses", std::move(text)};
}
// Shares its code with "Bad parentheses", so rows have to be told apart by message as well as by
// code.
Row InvalidNumber(std::u16string text) {
  return {u"02", u"Invalid Number", std::move(text)};
}
Row DivideByZero(std::u16string text) {
  return {u"03", u"Divide By Zero", std::move(text)};
}
Row Overflow(std::u16string text) {
  return {u"04", u"Overflow", std::move(text)};
}
Row InvalidPower(std::u16string text) {
  return {u"05", u"Invalid Power", std::move(text)};
}
Row InvalidArgument(std::u16string text) {
  return {u"08", u"Invalid Argument", std::move(text)};
}
Row TooLong() {
  return {u"06", u"Expression too long", u""};
}
Row TooManyErrors() {
  return {u"07", u"Too many errors", u""};
}

std::vector<Row> Rows(const ErrorList& errors) {
  std::vector<Row> rows;
  for (std::size_t i = 0; i < errors.size(); ++i) {
    rows.push_back({std::u16string(errors.code(i)), std::u16string(errors.message(i)),
                    std::u16string(errors.text(i)), errors.count(i)});
  }
  return rows;
}

std::vector<Row> Met(Row row, std::uint32_t times) {
  row.count = times;
  return {row};
}

// Merges rows alike in code, message and text, adding up their counts and keeping the order of
// first meeting: A once, B once, then A twice gives A with 3 and B with 1.
std::vector<Row> Collapsed(const std::vector<Row>& met) {
  std::vector<Row> rows;
  for (const Row& row : met) {
    const auto same = std::find_if(rows.begin(), rows.end(), [&row](const Row& kept) {
      return kept.code == row.code && kept.message == row.message && kept.text == row.text;
    });
    if (same == rows.end()) {
      rows.push_back(row);
    } else {
      same->count += row.count;
    }
  }
  return rows;
}

std::vector<Row> operator+(std::vector<Row> a, const std::vector<Row>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::ostream& operator<<(std::ostream& os, const Row& row) {
  os << "{" << Escape(row.code) << ", " << Escape(row.message) << ", " << Escape(row.text);
  if (row.count != 1)
    os << " x" << row.count;
  return os << "}";
}

Outcome Enter(MathParser& parser, std::u16string_view entry) {
  return parser.Parse(entry);
}

Outcome Enter(std::u16string_view entry) {
  MathParser parser;
  return Enter(parser, entry);
}

std::u16string StepsText(MathParser& parser, std::u16string_view entry) {
  StepsView steps;
  parser.ParseWithSteps(entry, steps);
  std::u16string text;
  WriteStepsText(steps, u"\n", [&text](std::u16string_view piece) { text += piece; });
  return text;
}

std::u16string StepsText(std::u16string_view entry) {
  MathParser parser;
  return StepsText(parser, entry);
}

std::u16string JoinedLines(std::initializer_list<std::u16string_view> lines) {
  std::u16string text;
  bool first = true;
  for (const std::u16string_view line : lines) {
    // A flag, not a test for empty text, decides on the separator, so an empty first line still
    // gets its newline: "" and "a" give "\na".
    if (!first)
      text += u'\n';
    text += line;
    first = false;
  }
  return text;
}

Seen EnterSeen(MathParser& parser, KeptListing& listing, std::u16string_view entry) {
  // Clearing the count first lets Differences notice an entry that never reached the listing,
  // whose tokens would then be left over from an earlier one. The parser must already be showing
  // to this listing, since nothing here connects the two.
  listing.shows = 0;
  const Outcome& outcome = parser.Parse(entry);
  return {outcome.text, outcome.value, Rows(outcome.errors), listing.tokens, listing.shows};
}

namespace {

// A value with the text the report shows for it.
std::string ValueAndDisplay(const Value& value) {
  return ValueText(value) + " " + Escape(DisplayText(value, false));
}

std::string RowsText(const std::vector<Row>& rows) {
  std::string out = DigitsOf(rows.size()) + " rows";
  for (std::size_t i = 0; i < rows.size() && i < 6; ++i) {
    out += " {" + Escape(rows[i].code) + ", " + Escape(rows[i].message) + ", " +
           Escape(rows[i].text) + (rows[i].count != 1 ? " x" + DigitsOf(rows[i].count) : "") + "}";
  }
  return out;
}

std::string TokensText(const std::vector<KeptToken>& tokens) {
  std::string out;
  for (std::size_t i = 0; i < tokens.size() && i < 6; ++i) {
    out += std::string(1, static_cast<char>(tokens[i].cls)) + ":" + Escape(tokens[i].text) + " ";
  }
  return out + "(" + DigitsOf(tokens.size()) + " tokens)";
}

}  // namespace

std::string Differences(const Seen& got, const Seen& want) {
  std::string out;
  if (got.text != want.text) {
    out += " text " + Escape(got.text) + " instead of " + Escape(want.text) + ";";
  }
  if (!SameValue(got.value, want.value)) {
    out +=
        " value " + ValueAndDisplay(got.value) + " instead of " + ValueAndDisplay(want.value) + ";";
  }
  if (got.rows != want.rows) {
    out += " " + RowsText(got.rows) + " instead of " + RowsText(want.rows) + ";";
  }
  if (got.tokens != want.tokens) {
    out += " listing " + TokensText(got.tokens) + " instead of " + TokensText(want.tokens) + ";";
  }
  // Only the result's count is looked at, and only for zero; the expected side's count plays no
  // part.
  if (got.shows == 0)
    out += " the listing was not replaced;";
  return out;
}

// The child is looked at every millisecond until it has ended or the limit has passed.
ChildEnd WaitForChild(int pid, std::chrono::milliseconds limit) {
  ChildEnd end;
  int wstatus = 0;
  const auto until = std::chrono::steady_clock::now() + limit;
  pid_t ended = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs, its pid once it has ended, and -1
  // on failure.
  while ((ended = ::waitpid(pid, &wstatus, WNOHANG)) == 0) {
    if (std::chrono::steady_clock::now() >= until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wstatus, 0);
      // The blocking wait just before this reaps the killed child, so no zombie stays behind and
      // wstatus is filled in. A child that ends by itself just before the kill is still marked as
      // timed out, but keeps its own exit status.
      end.timedOut = true;
      break;
    }
    ::usleep(1000);
  }
  // The wait failed, for instance because pid is no child of this process, so wstatus holds
  // nothing to decode and the status keeps its initial value.
  if (ended < 0) {
    return end;
  }
  // A death by signal is reported as the shell does, as 128 plus the signal number: a child killed
  // at the limit by SIGKILL, signal 9, gives 137.
  end.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return end;
}

}  // namespace numora::test
