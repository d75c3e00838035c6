// numora-eval end to end: every case runs the built tool as a child process, with its standard
// input, output and error in temporary files, and checks what it wrote and its exit status.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/Support.h"

extern char** environ;

namespace numora::test {
namespace {

using nlohmann::json;

constexpr const char* kNotDefined = "Variable not defined or character out of place";

// The whole of a file, read in one block: some of the tool's outputs run to tens of megabytes.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes;
  if (!in) {
    return bytes;
  }
  bytes.resize(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// A file in the test's temporary directory, removed again when the case ends.
class TempFile {
 public:
  explicit TempFile(std::string_view contents = {}) {
    path_ = ::testing::TempDir() + "numora-eval-XXXXXX";
    const int fd = ::mkstemp(path_.data());
    EXPECT_GE(fd, 0) << "cannot create " << path_;
    std::size_t written = 0;
    while (fd >= 0 && written < contents.size()) {
      const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
      if (n <= 0)
        break;
      written += static_cast<std::size_t>(n);
    }
    if (fd >= 0)
      ::close(fd);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { ::unlink(path_.c_str()); }

  const std::string& path() const { return path_; }
  std::string Read() const { return ReadFile(path_); }

 private:
  std::string path_;
};

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;  // the exit status, or 128 + the signal that ended the tool
};

// Runs numora-eval with `args`, its standard input and output opened from the paths given; the
// output is read back afterwards when it is a regular file.
Outcome RunEvalOn(const std::vector<std::string>& args, const std::string& inPath,
                  const std::string& outPath) {
  TempFile err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.path().c_str(), O_WRONLY | O_TRUNC, 0);
  std::vector<std::string> words{NUMORA_EVAL};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  Outcome outcome;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, NUMORA_EVAL, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << "cannot start " << NUMORA_EVAL;
  if (spawned != 0)
    return outcome;
  const ChildEnd end = WaitForChild(pid, std::chrono::seconds(60));
  EXPECT_FALSE(end.timedOut) << "numora-eval did not end within a minute";
  outcome.status = end.status;
  struct stat file {};
  if (::stat(outPath.c_str(), &file) == 0 && S_ISREG(file.st_mode)) {
    outcome.out = ReadFile(outPath);
  }
  outcome.err = err.Read();
  return outcome;
}

// Runs numora-eval with `args`, feeding `input` as its standard input.
Outcome RunEval(const std::vector<std::string>& args, std::string_view input = {}) {
  TempFile in(input), out;
  return RunEvalOn(args, in.path(), out.path());
}

// The lines of a text ended by LF; a last line without LF counts too.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.emplace_back(text, at, end - at);
    at = end + 1;
  }
  return lines;
}

// One JSON object per line of the tool's output.
std::vector<json> JsonLines(const std::string& out) {
  std::vector<json> objects;
  for (const std::string& line : Lines(out))
    objects.push_back(json::parse(line));
  return objects;
}

// A test name spelled from an expression, each byte taken as one character: letters and digits
// stay, symbols are spelled out, other bytes written in hex.
std::string NameOf(std::string_view expression) {
  std::u16string bytes;
  for (const char c : expression)
    bytes.push_back(static_cast<unsigned char>(c));
  return TestName(bytes);
}

std::string NameOf(const std::vector<std::string>& args) {
  std::string name;
  for (const std::string& arg : args)
    name += (name.empty() ? "" : "_then_") + NameOf(arg);
  return name;
}

// The report block of an accepted entry and of a rejected one, lines ended by LF.
std::string Accepted(std::string_view text, std::string_view value) {
  return std::string(text) + "\n" + std::string(value) + "\n\n";
}
// A row is code, message and text, and how many times it was met when more than once.
std::string Rejected(const std::vector<std::vector<std::string>>& rows) {
  std::string block = "Error";
  for (const auto& row : rows) {
    block += "\n  " + row[0] + ", " + row[1] + ", \"" + row[2] + "\"";
    if (row.size() > 3)
      block += " (" + row[3] + " times)";
  }
  return block + "\n\n";
}

// Entries of exactly `length` characters: ones joined by "+", padded with blanks.
std::string SumOfOnes(std::size_t length) {
  std::string entry = "1";
  while (entry.size() + 2 <= length)
    entry += "+1";
  return entry + std::string(length - entry.size(), ' ');
}
std::string NormalisedSumOfOnes(std::size_t length) {
  std::string text = "1";
  for (std::size_t n = 1; n < (length + 1) / 2; ++n)
    text += " + 1";
  return text;
}

// ---------------------------------------------------------------------------------------------
// The default output: each entry's block as the output box receives it, in order.

struct ReportCase {
  std::vector<std::string> args;
  std::string out;
  int status;
  std::string input = {};  // standard input, which no case with arguments should read
};

void PrintTo(const ReportCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.args);
}

class PlainReport : public ::testing::TestWithParam<ReportCase> {};

// Each entry's block in order, and the exit status: 0 when every entry was accepted, 1 when any
// reported an error, 2 with nothing written but a message for a usage error.
TEST_P(PlainReport, WritesTheBlockOfEachEntryInOrder) {
  const ReportCase& c = GetParam();
  const Outcome run = RunEval(c.args, c.input);
  EXPECT_EQ(run.out, c.out) << "entries: " << ::testing::PrintToString(c.args)
                            << "\ninput: " << ::testing::PrintToString(c.input);
  EXPECT_EQ(run.status, c.status) << "entries: " << ::testing::PrintToString(c.args)
                                  << "\nstderr: " << run.err;
  EXPECT_EQ(run.err.empty(), c.status != 2) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PlainReport,
    ::testing::Values(
        // One entry for each form of report: a result, faults, no entry.
        ReportCase{{"1+2"}, Accepted("1 + 2", " 3"), 0},
        ReportCase{{"x+y"}, Rejected({{"01", kNotDefined, "x"}, {"01", kNotDefined, "y"}}), 1},
        ReportCase{{"12.5.1+1"}, Rejected({{"02", "Invalid Number", "12.5.1"}}), 1},
        ReportCase{{""}, Rejected({{"00", "Bad Expression", ""}}), 1},
        // A fault met again is one row with its count.
        ReportCase{{")1+2("}, Rejected({{"02", "Bad parentheses", ")1+2(", "9"}}), 1},
        // A closing "=" asks for the value, in an argument and in a line of standard input alike;
        // a second one stays a fault.
        ReportCase{{"2+2="}, Accepted("2 + 2", " 4"), 0},
        ReportCase{{"2+2=="}, Rejected({{"00", "Bad Expression", "2="}}), 1},
        ReportCase{{}, Accepted("2 + 2", " 4") + Accepted("3*4", " 12"), 0, "2+2=\n3*4 =\n"},
        // One parser serves every entry: a rejected entry leaves nothing behind for the next.
        ReportCase{{"12.5.1+1", "3-2"},
                   Rejected({{"02", "Invalid Number", "12.5.1"}}) + Accepted("3 - 2", " 1"),
                   1},
        ReportCase{{"1-2-3-4", "SIN(30)", "4/0"},
                   Accepted("1 - 2 - 3 - 4", "-8") + Accepted("sin(30)", " 0.5") +
                       Rejected({{"03", "Divide By Zero", "4/0"}}),
                   1},
        // ans is the value of the newest argument that had one, 0 before any; an error leaves
        // it as it was.
        ReportCase{{"ans", "6*7", "ans+1", "1/0", "ans*2"},
                   Accepted("ans", " 0") + Accepted("6*7", " 42") + Accepted("ans + 1", " 43") +
                       Rejected({{"03", "Divide By Zero", "1/0"}}) + Accepted("ans*2", " 86"),
                   1},
        // ans is as exact as the answer it stands for, and shown so.
        ReportCase{{"2^100", "ans", "1/3", "ans*3"},
                   Accepted("2^100", " 1267650600228229401496703205376") +
                       Accepted("ans", " 1267650600228229401496703205376") +
                       Accepted("1/3", " 0.333333333333333") + Accepted("ans*3", " 1"),
                   0},
        // Each line of an argument in order.
        ReportCase{{"2\n1+ans\nans*ans"},
                   Accepted("2", " 2") + Accepted("1 + ans", " 3") + Accepted("ans*ans", " 9"),
                   0},
        // Input is UTF-8: a character outside ASCII comes back as it was typed, an invalid
        // byte as U+FFFD.
        ReportCase{{"1+\xC3\xA9"}, Rejected({{"01", kNotDefined, "\xC3\xA9"}}), 1},
        ReportCase{{"1+\xFF"}, Rejected({{"01", kNotDefined, "\xEF\xBF\xBD"}}), 1},
        ReportCase{{"1+\xE2\x82"}, Rejected({{"01", kNotDefined, "\xEF\xBF\xBD"}}), 1},
        // An argument is one entry exactly as typed, square brackets included, never a list.
        ReportCase{{"[1+2]"},
                   Rejected({{"00", "Bad Expression", "[1"}, {"00", "Bad Expression", "2]"}}),
                   1},
        ReportCase{{"[1,2]"}, Rejected({{"02", "Invalid Number", "1,2"}}), 1},
        ReportCase{{"[]"}, Rejected({{"00", "Bad Expression", "[]"}}), 1, "7\n"},
        // A line break never joins two entries: each line that holds more than blanks is one,
        // whatever ends it, and a text without any is the one empty entry.
        ReportCase{{"1+1\n2+2"}, Accepted("1 + 1", " 2") + Accepted("2 + 2", " 4"), 0},
        ReportCase{{"1+2\r3*4"}, Accepted("1 + 2", " 3") + Accepted("3*4", " 12"), 0},
        ReportCase{{"1\r\n \r\n\n2\r"}, Accepted("1", " 1") + Accepted("2", " 2"), 0},
        ReportCase{{"1\xE2\x80\xA8"
                    "2\xE2\x80\xA9"
                    "3"},
                   Accepted("1", " 1") + Accepted("2", " 2") + Accepted("3", " 3"),
                   0},
        ReportCase{{" \n\r\n "}, Rejected({{"00", "Bad Expression", ""}}), 1},
        // The status is 1 when any entry was rejected, wherever it stands.
        ReportCase{{"1+2", "2^3", "(4)"},
                   Accepted("1 + 2", " 3") + Accepted("2^3", " 8") + Accepted("(4)", " 4"),
                   0},
        ReportCase{{"1+2", "x"}, Accepted("1 + 2", " 3") + Rejected({{"01", kNotDefined, "x"}}), 1},
        ReportCase{{"x", "1+2"}, Rejected({{"01", kNotDefined, "x"}}) + Accepted("1 + 2", " 3"), 1},
        // Without arguments each line of standard input is an entry.
        ReportCase{{}, Accepted("1 + 2", " 3") + Accepted("3*4", " 12"), 0, "1+2\n3*4\n"},
        ReportCase{{},
                   Accepted("1 + 2", " 3") + Rejected({{"03", "Divide By Zero", "3/0"}}),
                   1,
                   "1+2\n3/0\n"},
        ReportCase{{}, "", 0, ""},
        // After "--" an argument that looks like an option is an entry; before it, a usage error.
        ReportCase{{"--", "-1"}, Accepted("-1", "-1"), 0},
        ReportCase{{"--", "--json"}, Rejected({{"01", kNotDefined, "json"}}), 1},
        ReportCase{{"--bogus", "1+2"}, "", 2}, ReportCase{{"-q"}, "", 2, "1+2\n"},
        // A minus sign before anything but a letter or a second minus sign starts an expression;
        // "--" after the first is an expression too.
        ReportCase{{"-.5"}, Accepted("-.5", "-0.5"), 0},
        ReportCase{{"-"}, Rejected({{"01", kNotDefined, "-"}}), 1},
        ReportCase{{"--", "--"}, Rejected({{"01", kNotDefined, "-"}}), 1},
        // No option takes a value, and no other argument that looks like an option is one.
        ReportCase{{"--json=false", "1+2"}, "", 2}, ReportCase{{"--json=true", "1+2"}, "", 2},
        ReportCase{{"--json=", "1+2"}, "", 2}, ReportCase{{"--help=x"}, "", 2},
        ReportCase{{"--version=1"}, "", 2}, ReportCase{{"-hx"}, "", 2}, ReportCase{{"---"}, "", 2},
        ReportCase{{"---json"}, "", 2}, ReportCase{{"--help", "--bogus"}, "", 2}),
    [](const auto& info) {
      return info.param.args.empty() ? "StandardInput_" + NameOf(info.param.input)
                                     : NameOf(info.param.args);
    });

// ---------------------------------------------------------------------------------------------
// --json: one object per entry. An accepted entry has its text, its value as the report shows it
// without the leading blank, and the number; a rejected one only its error rows: text, value and
// number are null, since what its faulty parts left behind is no result.

struct JsonCase {
  std::string expression;
  std::vector<std::vector<std::string>> errors;  // code, message, text, and the count when not 1
  std::optional<std::string> text = std::nullopt;
  std::optional<std::string> value = std::nullopt;
  std::optional<std::string> number = std::nullopt;  // as the line writes it
};

void PrintTo(const JsonCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.expression);
}

// A member that is either the expected string or, when none is expected, null.
void ExpectStringOrNull(const json& j, const char* member, const std::optional<std::string>& want) {
  if (want) {
    EXPECT_EQ(j.at(member), *want) << member;
  } else {
    EXPECT_TRUE(j.at(member).is_null()) << member << " is " << j.at(member);
  }
}

class JsonFields : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonFields, DescribeTheEntry) {
  const JsonCase& c = GetParam();
  SCOPED_TRACE("entry: " + c.expression);
  const Outcome run = RunEval({"--json", c.expression});
  EXPECT_EQ(run.status, c.errors.empty() ? 0 : 1);
  const std::vector<json> lines = JsonLines(run.out);
  ASSERT_EQ(lines.size(), 1u) << run.out;
  const json& j = lines[0];
  EXPECT_EQ(j.at("input"), c.expression);
  ExpectStringOrNull(j, "text", c.text);
  EXPECT_FALSE(j.contains("kind"));
  ExpectStringOrNull(j, "value", c.value);
  if (c.number) {
    ASSERT_TRUE(j.at("number").is_number()) << j.at("number");
    const std::size_t at = run.out.find("\"number\":") + 9;
    EXPECT_EQ(run.out.substr(at, run.out.find(",\"errors\"") - at), *c.number);
  } else {
    EXPECT_TRUE(j.at("number").is_null()) << j.at("number");
  }
  json errors = json::array();
  for (const auto& row : c.errors) {
    errors.push_back({{"code", row[0]},
                      {"message", row[1]},
                      {"text", row[2]},
                      {"count", row.size() > 3 ? std::stoi(row[3]) : 1}});
  }
  EXPECT_EQ(j.at("errors"), errors);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, JsonFields,
    ::testing::Values(
        JsonCase{"2+3*4", {}, "2 + 3*4", "14", "14"}, JsonCase{"1+2", {}, "1 + 2", "3", "3"},
        JsonCase{"1-2-3-4", {}, "1 - 2 - 3 - 4", "-8", "-8"},
        // The display rounds to 15 digits; the number is the value's own digits.
        JsonCase{"0.1+0.2", {}, "0.1 + 0.2", "0.3", "0.3"},
        JsonCase{"100-99.9", {}, "100 - 99.9", "0.1", "0.1"},
        JsonCase{"1/3", {}, "1/3", "0.333333333333333", "0.3333333333333333333333333333333333"},
        JsonCase{"2^0.5", {}, "2^0.5", "1.4142135623731", "1.414213562373095048801688724209698"},
        JsonCase{
            "0-2^0.5", {}, "0 - 2^0.5", "-1.4142135623731", "-1.414213562373095048801688724209698"},
        JsonCase{"1 2", {}, "12", "12", "12"},
        JsonCase{"sin(30)*2-1", {}, "sin(30)*2 - 1", "0", "0"},
        JsonCase{"10^39+1", {}, "10^39 + 1", "1E+39", "1e+39"},
        JsonCase{"0.00000015", {}, "0.00000015", "1.5E-07", "1.5e-7"},
        JsonCase{"10^300*10", {}, "10^300*10", "1E+301", "1e+301"},
        JsonCase{"10^6145", {{"04", "Overflow", "10^6145"}}},
        JsonCase{"", {{"00", "Bad Expression", ""}}},
        JsonCase{"12.5.1+1", {{"02", "Invalid Number", "12.5.1"}}},
        JsonCase{"1,234.50*2", {{"02", "Invalid Number", "1,234.50"}}},
        // Each distinct row once, with how many times it was met.
        JsonCase{")1+2(", {{"02", "Bad parentheses", ")1+2(", "9"}}},
        JsonCase{"1/0+x+1/0", {{"03", "Divide By Zero", "1/0", "2"}, {"01", kNotDefined, "x"}}},
        // A closing "=": the input as typed, the text without it.
        JsonCase{"2+2 =", {}, "2 + 2", "4", "4"},
        // The faulty part stands for 1, and the rest is evaluated around it; neither
        // that value nor the text of the last token is a result.
        JsonCase{"x", {{"01", kNotDefined, "x"}}}, JsonCase{"2+x", {{"01", kNotDefined, "x"}}},
        JsonCase{"2+1/0", {{"03", "Divide By Zero", "1/0"}}},
        JsonCase{"1/0", {{"03", "Divide By Zero", "1/0"}}},
        // A quote in the entry stays one JSON string.
        JsonCase{"1+\"", {{"01", kNotDefined, "\""}}}),
    [](const auto& info) { return NameOf(info.param.expression); });

struct TokensCase {
  std::string expression;
  std::vector<std::pair<std::string, std::string>> tokens;  // class, text
};

void PrintTo(const TokensCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.expression);
}

class JsonTokens : public ::testing::TestWithParam<TokensCase> {};

TEST_P(JsonTokens, ListTheTokensAsTyped) {
  const TokensCase& c = GetParam();
  const Outcome run = RunEval({"--json", c.expression});
  const std::vector<json> lines = JsonLines(run.out);
  ASSERT_EQ(lines.size(), 1u) << run.out;
  json tokens = json::array();
  for (const auto& [cls, text] : c.tokens)
    tokens.push_back({{"class", cls}, {"text", text}});
  EXPECT_EQ(lines[0].at("tokens"), tokens) << "entry: " << c.expression;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, JsonTokens,
    ::testing::Values(
        TokensCase{"SIN(30)", {{"L", "SIN"}, {"S", "("}, {"N", "30"}, {"S", ")"}}},
        TokensCase{
            "(3 + 2)*5",
            {{"S", "("}, {"N", "3"}, {"S", "+"}, {"N", "2"}, {"S", ")"}, {"S", "*"}, {"N", "5"}}},
        TokensCase{"12.5.1+1", {{"N", "12.5"}}},
        TokensCase{"1,5+2", {{"N", "1,5"}, {"S", "+"}, {"N", "2"}}},
        TokensCase{"x2y", {{"L", "x"}, {"N", "2"}, {"L", "y"}}}, TokensCase{"", {}}),
    [](const auto& info) { return NameOf(info.param.expression); });

// Exact lines: members in their order, on one line, the number in its shortest exact form; a
// rejected entry with null members; a line too long to keep without its input.
struct ExactCase {
  std::string name;
  std::string input;  // standard input
  std::string line;
};

void PrintTo(const ExactCase& c, std::ostream* os) {
  *os << c.name;
}

class JsonLine : public ::testing::TestWithParam<ExactCase> {};

TEST_P(JsonLine, IsWrittenExactly) {
  const ExactCase& c = GetParam();
  const Outcome run = RunEval({"--json"}, c.input);
  EXPECT_EQ(run.out, c.line + "\n") << "input: " << ::testing::PrintToString(c.input.substr(0, 40));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, JsonLine,
    ::testing::Values(
        ExactCase{"Accepted", "1+2\r\n",
                  R"({"input":"1+2","text":"1 + 2","value":"3","number":3,)"
                  R"("errors":[],"tokens":[{"class":"N","text":"1"},{"class":"S","text":"+"},)"
                  R"({"class":"N","text":"2"}]})"},
        ExactCase{"AcceptedNegative", "0-2.5\n",
                  R"({"input":"0-2.5","text":"0 - 2.5","value":"-2.5","number":-2.5,)"
                  R"("errors":[],"tokens":[{"class":"N","text":"0"},{"class":"S","text":"-"},)"
                  R"({"class":"N","text":"2.5"}]})"},
        ExactCase{
            "Rejected", "2+1/0\n",
            R"({"input":"2+1/0","text":null,"value":null,"number":null,)"
            R"("errors":[{"code":"03","message":"Divide By Zero","text":"1/0","count":1}],)"
            R"("tokens":[{"class":"N","text":"2"},{"class":"S","text":"+"},)"
            R"({"class":"N","text":"1"},{"class":"S","text":"/"},{"class":"N","text":"0"}]})"},
        // The value is the shown text, an exact value in full; the number keeps the value's own
        // digits.
        ExactCase{"ExactValueInFull", "2^100\n",
                  R"({"input":"2^100","text":"2^100","value":"1267650600228229401496703205376",)"
                  R"("number":1.267650600228229401496703205376e+30,"errors":[],)"
                  R"("tokens":[{"class":"N","text":"2"},{"class":"S","text":"^"},)"
                  R"({"class":"N","text":"100"}]})"},
        ExactCase{"InexactValueToFifteenDigits", "2/3\n",
                  R"({"input":"2/3","text":"2/3","value":"0.666666666666667",)"
                  R"("number":0.6666666666666666666666666666666667,"errors":[],)"
                  R"("tokens":[{"class":"N","text":"2"},{"class":"S","text":"/"},)"
                  R"({"class":"N","text":"3"}]})"},
        // ans stands as its name in the text and the tokens.
        ExactCase{"Ans", "2^10\nans/4\n",
                  R"({"input":"2^10","text":"2^10","value":"1024","number":1024,)"
                  R"("errors":[],"tokens":[{"class":"N","text":"2"},{"class":"S","text":"^"},)"
                  R"({"class":"N","text":"10"}]})"
                  "\n"
                  R"({"input":"ans/4","text":"ans/4","value":"256","number":256,)"
                  R"("errors":[],"tokens":[{"class":"L","text":"ans"},{"class":"S","text":"/"},)"
                  R"({"class":"N","text":"4"}]})"},
        ExactCase{"TooLongToKeep", std::string(40'000, '1') + "\n",
                  R"({"input":null,"text":null,"value":null,"number":null,)"
                  R"("errors":[{"code":"06","message":"Expression too long","text":"","count":1}],)"
                  R"("tokens":[]})"}),
    [](const auto& info) { return info.param.name; });

// A file of representative entries, answers and faults, gives the outputs kept beside it, byte
// for byte, in both forms.
TEST(KeptOutputs, AreWrittenAgainByteForByte) {
  const auto read = [](const std::string& name) {
    std::ifstream in(std::string(NUMORA_CLI_GOLDEN) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string entries = read("entries.txt");
  const Outcome plain = RunEval({}, entries);
  EXPECT_EQ(plain.out, read("entries.report"));
  EXPECT_EQ(plain.status, 1);
  const Outcome json = RunEval({"--json"}, entries);
  EXPECT_EQ(json.out, read("entries.json"));
  EXPECT_EQ(json.status, 1);
}

// Each entry's listing is its own: the longer listing of an earlier entry does not show through.
TEST(JsonTokensOfEachEntry, AreOnlyItsOwn) {
  const Outcome run = RunEval({"--json", "(3+2)*5", "a", ""});
  const std::vector<json> lines = JsonLines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(lines[0].at("tokens").size(), 7u);
  EXPECT_EQ(lines[1].at("tokens"), json::parse(R"([{"class":"L","text":"a"}])"));
  EXPECT_EQ(lines[2].at("tokens"), json::array());
  EXPECT_EQ(lines[2].at("input"), "");
}

// A character beyond 16 bits is two code units, so two symbol tokens each holding half of it.
// Such a half has no UTF-8 form of its own and is listed as U+FFFD, while the offending text,
// which holds both halves, keeps the character.
TEST(JsonTokensOfEachEntry, WriteHalvesOfACharacterAsReplacement) {
  const std::string grin = "\xF0\x9F\x98\x80";
  const Outcome run = RunEval({"--json", grin});
  const std::vector<json> lines = JsonLines(run.out);
  ASSERT_EQ(lines.size(), 1u) << run.out;
  EXPECT_EQ(lines[0].at("input"), grin);
  EXPECT_EQ(lines[0].at("tokens"),
            json::parse(R"([{"class":"S","text":"\uFFFD"},{"class":"S","text":"\uFFFD"}])"));
  ASSERT_EQ(lines[0].at("errors").size(), 1u);
  EXPECT_EQ(lines[0].at("errors")[0].at("text"), grin);
  EXPECT_EQ(run.status, 1);
}

// A usage error names the argument at fault and what is wrong with it, on standard error only.
struct UsageCase {
  std::vector<std::string> args;
  std::string message;  // the first line of standard error
};
// ---------------------------------------------------------------------------------------------
// --steps: each entry's steps view in place of its report, a blank line between two entries.

struct StepsCase {
  std::vector<std::string> args;  // after --steps
  std::string out;
  int status;
  std::string input = {};
};

void PrintTo(const StepsCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.args);
}

class StepsView : public ::testing::TestWithParam<StepsCase> {};

TEST_P(StepsView, StandsInPlaceOfTheReport) {
  const StepsCase& c = GetParam();
  std::vector<std::string> args{"--steps"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const Outcome run = RunEval(args, c.input);
  EXPECT_EQ(run.out, c.out) << "entries: " << ::testing::PrintToString(c.args)
                            << "\ninput: " << ::testing::PrintToString(c.input);
  EXPECT_EQ(run.status, c.status) << "stderr: " << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, StepsView,
    ::testing::Values(
        StepsCase{{"(4*3) - (4*2)"}, "(4*3) - (4*2)\n= 12 - (4*2)\n= 12 - 8\n= 4\n", 0},
        StepsCase{{"2 + 1/0*5"},
                  "2 + 1/0*5\n= 2 + 1*5      1/0: 03 Divide By Zero, counts as 1\n= 2 + 5\n= 7\n"
                  "Error\n  03, Divide By Zero, \"1/0\"\n",
                  1},
        StepsCase{{"12.5.1+1"}, "Error\n  02, Invalid Number, \"12.5.1\"\n", 1},
        StepsCase{{"5", "2-5", "SIN(30)"}, "5\n= 5\n\n2 - 5\n= -3\n\nsin(30)\n= 0.5\n", 0},
        StepsCase{{"x", "1+2"},
                  std::string("x\n= 1      x: 01 ") + kNotDefined + ", counts as 1\nError\n  01, " +
                      kNotDefined + ", \"x\"\n\n1 + 2\n= 3\n",
                  1},
        // A non-ASCII character is written in UTF-8.
        StepsCase{{"2*\xC3\xA9"},
                  std::string("2*\xC3\xA9\n= 2*1      \xC3\xA9: 01 ") + kNotDefined +
                      ", counts as 1\n= 2\nError\n  01, " + kNotDefined + ", \"\xC3\xA9\"\n",
                  1},
        StepsCase{{}, "1 + 2\n= 3\n\n3*4\n= 12\n", 0, "1+2\n3*4\n"}, StepsCase{{}, "", 0, ""},
        // ans stands as its name, and what it stands for goes beside the entry.
        StepsCase{{"6*7", "ans*2+1", "sqrt(ans)"},
                  "6*7\n= 42\n\nans*2 + 1      ans = 42\n= 84 + 1\n= 85\n\nsqrt(ans)      ans = "
                  "85\n= 9.21954445729289\n",
                  0}),
    [](const auto& info) {
      return info.param.args.empty() ? "StandardInput_" + NameOf(info.param.input)
                                     : NameOf(info.param.args);
    });

// With --json each line ends with the member "steps": the step lines without "= ", the line of
// steps left out included, neither the entry's line nor its error lines.
struct JsonStepsCase {
  std::string expression;
  json steps;
};

void PrintTo(const JsonStepsCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.expression);
}

class JsonSteps : public ::testing::TestWithParam<JsonStepsCase> {};

TEST_P(JsonSteps, ListTheStepLines) {
  const JsonStepsCase& c = GetParam();
  const Outcome run = RunEval({"--steps", "--json", c.expression});
  const std::vector<json> lines = JsonLines(run.out);
  ASSERT_EQ(lines.size(), 1u) << run.out;
  EXPECT_EQ(lines[0].at("steps"), c.steps) << "entry: " << c.expression;
  // The last member, after the tokens.
  EXPECT_LT(run.out.find(",\"tokens\":["), run.out.find("],\"steps\":[")) << run.out;
  EXPECT_TRUE(run.out.ends_with("]}\n")) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, JsonSteps,
    ::testing::Values(JsonStepsCase{"(4*3) - (4*2)", {"12 - (4*2)", "12 - 8", "4"}},
                      JsonStepsCase{
                          "2 + 1/0*5",
                          {"2 + 1*5      1/0: 03 Divide By Zero, counts as 1", "2 + 5", "7"}},
                      JsonStepsCase{"(5)", {"5"}}, JsonStepsCase{"12.5.1", json::array()},
                      JsonStepsCase{"", json::array()}),
    [](const auto& info) { return NameOf(info.param.expression); });

// The steps of one JSON line, read as they pass without keeping them: how many the "steps" member
// lists and its last two. The longest entry's steps run to tens of megabytes.
class StepsOfJsonLine : public nlohmann::json_sax<json> {
 public:
  std::size_t count = 0;
  std::string beforeLast, last;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool string(string_t& text) override {
    if (inSteps_ && depth_ == 2) {
      ++count;
      beforeLast = std::move(last);
      last = text;
    }
    return true;
  }
  bool key(string_t& name) override {
    if (depth_ == 1) {
      stepsNext_ = name == "steps";
    }
    return true;
  }
  bool start_object(std::size_t) override { return Enter(); }
  bool start_array(std::size_t) override { return Enter(); }
  bool end_object() override { return Leave(); }
  bool end_array() override { return Leave(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool Enter() {
    ++depth_;
    if (depth_ == 2) {
      inSteps_ = stepsNext_;
    }
    return true;
  }
  bool Leave() {
    if (depth_ == 2) {
      inSteps_ = false;
    }
    --depth_;
    return true;
  }
  int depth_ = 0;
  bool stepsNext_ = false;
  bool inSteps_ = false;
};

// The longest entry's view: the first 1,000 steps, the line of steps left out and the last; in
// JSON the same lines.
TEST(StepsOfTheLongestEntry, AreCutAfterAThousandLines) {
  const std::string entry = SumOfOnes(numora::MathParser::kMaxEntryLength);
  const Outcome run = RunEval({"--steps", entry});
  EXPECT_EQ(run.status, 0);
  // Looked at in place: a copy of each line would cost more than the tool's run.
  const std::string_view out = run.out;
  ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 1003) << out.substr(0, 200);
  EXPECT_EQ(out.substr(0, out.find('\n')),
            NormalisedSumOfOnes(numora::MathParser::kMaxEntryLength));
  EXPECT_TRUE(out.ends_with("\n\xE2\x80\xA6 and 15381 more steps\n= 16383\n"))
      << out.substr(out.size() - std::min<std::size_t>(out.size(), 200));

  const std::string jsonOut = RunEval({"--steps", "--json", entry}).out;
  ASSERT_EQ(std::count(jsonOut.begin(), jsonOut.end(), '\n'), 1);
  StepsOfJsonLine steps;
  ASSERT_TRUE(json::sax_parse(jsonOut, &steps)) << jsonOut.substr(0, 200);
  EXPECT_EQ(steps.count, 1002u);
  EXPECT_EQ(steps.beforeLast, "\xE2\x80\xA6 and 15381 more steps");
  EXPECT_EQ(steps.last, "16383");
}

// ---------------------------------------------------------------------------------------------
// Help: the exit statuses the report table above checks, as the help explains them.

void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.args);
}

class UsageError : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageError, NamesTheArgumentAtFault) {
  const UsageCase& c = GetParam();
  const Outcome run = RunEval(c.args, "1+2\n");
  EXPECT_EQ(run.status, 2) << ::testing::PrintToString(c.args);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, c.message + "\nRun numora-eval --help for the usage.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageError,
    ::testing::Values(UsageCase{{"--json=false"},
                                "numora-eval: option --json takes no value: --json=false"},
                      UsageCase{{"--help="}, "numora-eval: option --help takes no value: --help="},
                      UsageCase{{"-hj"}, "numora-eval: option -h takes no value: -hj"},
                      UsageCase{{"--helpme"}, "numora-eval: unknown option: --helpme"},
                      UsageCase{{"---"}, "numora-eval: unknown option: ---"},
                      // The first argument at fault is the one named.
                      UsageCase{{"1+2", "-x", "--json=1"}, "numora-eval: unknown option: -x"}),
    [](const auto& info) { return NameOf(info.param.args); });

// ---------------------------------------------------------------------------------------------
// Every character through the writers: each code point U+0000 to U+10FFFF but the line breaks,
// and each surrogate spelled in UTF-8 as if it were one, read from standard input 64 to a line.

// The UTF-8 bytes of a code point, surrogates included, spelled out here on their own.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Where the first byte that is not valid UTF-8 stands (overlong forms, surrogates and code points
// past U+10FFFF are not), or npos when every byte is.
std::size_t FirstInvalidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || i + length > bytes.size())
      return i;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80)
        return i;
      c = (c << 6) | (next & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
      return i;
    i += length;
  }
  return std::string_view::npos;
}

struct CharacterLine {
  char32_t first;      // the first code point of the line, for messages
  std::string bytes;   // the line as read
  std::string input;   // as the tool decodes it: a surrogate is one U+FFFD
  std::string listed;  // the token texts joined: no blanks, each half of a pair one U+FFFD
  std::string kept;    // as the engine keeps it: no blanks, operators set as in print in ASCII
};

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// What the engine keeps of a code point, read as `read`: nothing of a blank, the ASCII character
// of an operator set as in print.
std::string Kept(char32_t c, const std::string& read) {
  switch (c) {
    case U' ':
    case U'\t':
    case U'\u00A0':
    case U'\u2009':
      return "";
    case U'\u00D7':
    case U'\u22C5':
      return "*";
    case U'\u00F7':
      return "/";
    case U'\u2212':
      return "-";
    default:
      return read;
  }
}

// Lines of 64 code points each, in order, from `from` up to `to`; the line breaks are left out,
// and so are the operators set as in print unless `operators`.
std::vector<CharacterLine> CharacterLines(char32_t from, char32_t to, bool operators = true) {
  std::vector<CharacterLine> lines;
  for (char32_t c = from; c <= to; ++c) {
    if (c == U'\n' || c == U'\r' || c == U'\u2028' || c == U'\u2029')
      continue;
    if (!operators && !Kept(c, "").empty())  // an operator set as in print
      continue;
    if (lines.empty() || (c - from) / 64 != (lines.back().first - from) / 64)
      lines.push_back({c, "", "", "", ""});
    CharacterLine& line = lines.back();
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    const std::string read = surrogate ? std::string(kReplacementUtf8) : Utf8(c);
    line.bytes += Utf8(c);
    line.input += read;
    line.kept += Kept(c, read);
    line.listed += c >= 0x10000 ? Repeated(kReplacementUtf8, 2) : Kept(c, read);
  }
  return lines;
}

std::string Joined(const std::vector<CharacterLine>& lines) {
  std::string text;
  for (const CharacterLine& line : lines)
    text += line.bytes + "\n";
  return text;
}

// Each JSON line parses with a real JSON parser, gives back the line as its input and its tokens'
// texts, and names only parts of the line as offending texts.
TEST(EveryCharacter, GoesThroughTheJsonLineAndBack) {
  const std::vector<CharacterLine> lines = CharacterLines(0, 0x10FFFF);
  const Outcome run = RunEval({"--json"}, Joined(lines));
  EXPECT_EQ(FirstInvalidUtf8(run.out), std::string_view::npos);
  const std::vector<std::string> written = Lines(run.out);
  ASSERT_EQ(written.size(), lines.size());
  int faults = 0;
  for (std::size_t i = 0; i < lines.size() && faults < 10; ++i) {
    const CharacterLine& line = lines[i];
    const std::string at = "line from U+" + Hex(line.first) + ": " + written[i];
    json j;
    try {
      j = json::parse(written[i]);
    } catch (const json::parse_error& e) {
      ADD_FAILURE() << e.what() << "\n" << at;
      ++faults;
      continue;
    }
    std::string listed;
    for (const json& token : j.at("tokens"))
      listed += token.at("text").get<std::string>();
    bool inside = true;
    for (const json& row : j.at("errors"))
      inside = inside && line.kept.find(row.at("text").get<std::string>()) != std::string::npos;
    if (j.at("input") != line.input || listed != line.listed || !inside) {
      ADD_FAILURE() << at;
      ++faults;
    }
  }
}

// A line without ASCII and without operators set as in print is one range of symbols that fits no
// form: its report names the whole of it without its blanks, written back exactly, and the whole
// output is valid UTF-8.
TEST(EveryCharacter, GoesThroughTheReportAndBack) {
  const std::vector<CharacterLine> lines = CharacterLines(0x80, 0x10FFFF, false);
  const Outcome run = RunEval({}, Joined(lines));
  EXPECT_EQ(FirstInvalidUtf8(run.out), std::string_view::npos);
  std::size_t at = 0;
  int faults = 0;
  for (std::size_t i = 0; i < lines.size() && faults < 10; ++i) {
    const std::string block = Rejected({{"00", "Bad Expression", lines[i].kept}});
    if (run.out.compare(at, block.size(), block) != 0) {
      ADD_FAILURE() << "line from U+" << Hex(lines[i].first) << ": "
                    << ::testing::PrintToString(run.out.substr(at, block.size()));
      ++faults;
    }
    at += block.size();
  }
  EXPECT_EQ(at, run.out.size());
}

// ---------------------------------------------------------------------------------------------
// Help: the exit statuses the report table above checks and the JSON members the lines above
// hold, as the help explains them.

TEST(Help, ExplainsTheExitStatusAndTheJsonMembers) {
  const Outcome run = RunEval({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("--json"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("input, text, value, number, errors, tokens"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("--steps"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("0  every expression was accepted"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1  at least one expression reported an error"), std::string::npos);
  EXPECT_NE(run.out.find("2  usage error"), std::string::npos) << run.out;
}

// ---------------------------------------------------------------------------------------------
// Standard input: CR LF, CR and LF each end a line, the last line counts without one, and each
// line is a text of entries as an argument is, except that a line without any entry (empty, or
// nothing but blanks) is skipped. A byte-order mark at the very start is skipped.

struct InputCase {
  std::string name;
  SharedText<std::string> input;
  SharedText<std::string> out;
};

void PrintTo(const InputCase& c, std::ostream* os) {
  *os << c.name;
}

class StandardInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(StandardInput, EvaluatesEachLine) {
  const InputCase& c = GetParam();
  const Outcome run = RunEval({}, *c.input);
  EXPECT_EQ(run.out, *c.out) << "input: " << ::testing::PrintToString(c.input->substr(0, 200));
  EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StandardInput,
    ::testing::Values(
        InputCase{"CrLfLinesLastWithoutNewline", "1+2\r\n4/0\r\n3-2",
                  Accepted("1 + 2", " 3") + Rejected({{"03", "Divide By Zero", "4/0"}}) +
                      Accepted("3 - 2", " 1")},
        InputCase{"EmptyAndBlankLinesAreSkipped", "1+2\n\n   \r\n\r3-2\n \n",
                  Accepted("1 + 2", " 3") + Accepted("3 - 2", " 1")},
        InputCase{"LoneNewline", "\n", ""},
        // ans is the newest value of the run; a skipped line is no entry.
        InputCase{"AnsIsTheNewestValue", "6*7\n\nans+1\nsqrt(0-ans)\nans",
                  Accepted("6*7", " 42") + Accepted("ans + 1", " 43") +
                      Rejected({{"08", "Invalid Argument", "sqrt(0-ans)"}}) +
                      Accepted("ans", " 43")},
        InputCase{"LoneCrEndsALine", "1+2\r3*4", Accepted("1 + 2", " 3") + Accepted("3*4", " 12")},
        InputCase{"CrThenCrLf", "1\r\r\n2\n\r", Accepted("1", " 1") + Accepted("2", " 2")},
        InputCase{"LfThenCr", "1\n\r2", Accepted("1", " 1") + Accepted("2", " 2")},
        // The CR is the last byte of a block, the LF after it the first of the next.
        InputCase{"CrLfAcrossBlocks", [] { return Repeated("1\n", 32767) + "2\r\n3"; },
                  [] {
                    return Repeated(Accepted("1", " 1"), 32767) + Accepted("2", " 2") +
                           Accepted("3", " 3");
                  }},
        InputCase{"RunOfCrsAcrossBlocks", [] { return std::string(70'000, '\r') + "1+2"; },
                  Accepted("1 + 2", " 3")},
        InputCase{"LineSeparatorsInsideALine",
                  "1+2\xE2\x80\xA8"
                  "3*4\xE2\x80\xA9\n\xE2\x80\xA8\n",
                  Accepted("1 + 2", " 3") + Accepted("3*4", " 12")},
        InputCase{"ByteOrderMark",
                  "\xEF\xBB\xBF"
                  "1+2\n",
                  Accepted("1 + 2", " 3")},
        InputCase{"ByteOrderMarkAlone", "\xEF\xBB\xBF", ""},
        InputCase{"ByteOrderMarkThenEmptyLine", "\xEF\xBB\xBF\n", ""},
        // Only the mark at the very start is skipped, and only the whole mark.
        InputCase{"SecondByteOrderMark",
                  "\xEF\xBB\xBF\xEF\xBB\xBF"
                  "1\n",
                  Rejected({{"00", "Bad Expression",
                             "\xEF\xBB\xBF"
                             "1"}})},
        InputCase{"ByteOrderMarkOnTheSecondLine",
                  "1\n\xEF\xBB\xBF"
                  "2\n",
                  Accepted("1", " 1") + Rejected({{"00", "Bad Expression",
                                                   "\xEF\xBB\xBF"
                                                   "2"}})},
        InputCase{"StartOfAByteOrderMark",
                  "\xEF\xBB"
                  "1\n",
                  Rejected({{"00", "Bad Expression",
                             "\xEF\xBF\xBD"
                             "1"}})},
        InputCase{"NoInput", "", ""},
        InputCase{"InvalidByte", "1+\xFF\n", Rejected({{"01", kNotDefined, "\xEF\xBF\xBD"}})},
        InputCase{"TruncatedSequenceAtTheEnd", "1+\xE2\x82",
                  Rejected({{"01", kNotDefined, "\xEF\xBF\xBD"}})},
        InputCase{"LongLineThenShortOne", [] { return std::string(40000, '1') + "\n1+2\n"; },
                  Rejected({{"06", "Expression too long", ""}}) + Accepted("1 + 2", " 3")},
        InputCase{"LongestEntryAsALine", [] { return SumOfOnes(32766) + "\r\n"; },
                  [] { return Accepted(NormalisedSumOfOnes(32765), " 16383"); }},
        // Read on to its end in pieces, a line of many blocks is reported once, and the line
        // after it is evaluated as usual.
        InputCase{"LineOfManyBlocksThenShortOne",
                  [] { return std::string(3'000'000, '1') + "\n2*3\n"; },
                  Rejected({{"06", "Expression too long", ""}}) + Accepted("2*3", " 6")},
        InputCase{
            "TwoLongLinesInARow",
            [] { return std::string(100'000, '1') + "\n" + std::string(70'000, '+') + "\n1+2"; },
            Rejected({{"06", "Expression too long", ""}}) +
                Rejected({{"06", "Expression too long", ""}}) + Accepted("1 + 2", " 3")}),
    [](const auto& info) { return info.param.name; });

// Whether a line is too long depends on its code units, whatever bytes spell them: each character
// of up to three bytes is one unit, one of four bytes two, and a broken sequence one U+FFFD. A line
// too long has no input in its JSON line.
struct LengthCase {
  std::string name;
  SharedText<std::string> line;
  bool tooLong;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << c.name;
}

class LineLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(LineLength, DecidesWhetherTheLineIsTooLong) {
  const LengthCase& c = GetParam();
  const std::string tooLong = Rejected({{"06", "Expression too long", ""}});
  const Outcome plain = RunEval({}, *c.line + "\n");
  EXPECT_EQ(plain.out == tooLong, c.tooLong) << plain.out.substr(0, 200);
  EXPECT_EQ(plain.status, 1);  // none of these entries is accepted

  const Outcome run = RunEval({"--json"}, *c.line + "\n");
  const std::vector<json> lines = JsonLines(run.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("input").is_null(), c.tooLong);
  EXPECT_EQ(lines[0].at("errors")[0].at("code") == "06", c.tooLong);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineLength,
    ::testing::Values(
        LengthCase{"LongestAscii", [] { return std::string(32766, 'x'); }, false},
        LengthCase{"OneAsciiMore", [] { return std::string(32767, 'x'); }, true},
        // A block ends inside one of these characters.
        LengthCase{"LongestOfThreeByteCharacters", [] { return Repeated("\xE2\x82\xAC", 32766); },
                   false},
        LengthCase{"OneThreeByteCharacterMore", [] { return Repeated("\xE2\x82\xAC", 32767); },
                   true},
        LengthCase{"LongestOfFourByteCharacters",
                   [] { return Repeated("\xF0\x9F\x98\x80", 16383); }, false},
        LengthCase{"OneFourByteCharacterMore", [] { return Repeated("\xF0\x9F\x98\x80", 16384); },
                   true},

        LengthCase{"LongestAsciiEndedByCr", [] { return std::string(32766, 'x') + "\r"; }, false},
        LengthCase{"OneAsciiMoreEndedByCr", [] { return std::string(32767, 'x') + "\r"; }, true},
        // Past the limit, in every shape a line can go on in for many blocks.
        LengthCase{"ManyTwoByteCharacters", [] { return Repeated("\xC3\xA9", 200'000); }, true},
        LengthCase{"ManyThreeByteCharacters", [] { return Repeated("\xE2\x82\xAC", 200'000); },
                   true},
        LengthCase{"ManyFourByteCharacters", [] { return Repeated("\xF0\x9F\x98\x80", 200'000); },
                   true},
        LengthCase{"ManyInvalidBytes", [] { return std::string(200'000, '\xFF'); }, true},
        LengthCase{"AsciiThenFourByteCharacters",
                   [] { return std::string(32'000, 'x') + Repeated("\xF0\x9F\x98\x80", 100'000); },
                   true},
        LengthCase{"FourByteCharactersThenAscii",
                   [] { return Repeated("\xF0\x9F\x98\x80", 20'000) + std::string(100'000, 'x'); },
                   true},
        // The limit falls between the two halves of a character beyond 16 bits.
        LengthCase{"PairJustFits", [] { return std::string(32764, 'x') + "\xF0\x9F\x98\x80"; },
                   false},
        LengthCase{"LimitInsideAPair", [] { return std::string(32765, 'x') + "\xF0\x9F\x98\x80"; },
                   true},
        // The limit falls inside the bytes of a three-byte character, and a block ends in one.
        LengthCase{"LimitInsideASequence", [] { return std::string(32766, 'x') + "\xE2\x82\xAC"; },
                   true},
        LengthCase{"BlockEndsInsideASequence",
                   [] { return std::string(65'535, 'x') + "\xE2\x82\xAC"; }, true},
        // Continuation bytes after a character, or from the start of the line, are each a
        // U+FFFD; after the start of a broken sequence they all belong to its one U+FFFD.
        LengthCase{"ContinuationBytesAfterACharacter",
                   [] { return "x" + std::string(100'000, '\x80'); }, true},
        LengthCase{"ContinuationBytesFromTheStart", [] { return std::string(100'000, '\x80'); },
                   true},
        LengthCase{"ContinuationBytesAfterABrokenSequence",
                   [] { return "\xC0" + std::string(200'000, '\x80') + "+1"; }, false}),
    [](const auto& info) { return info.param.name; });

// Lines of many blocks that hold a short entry give what the short line gives.
struct SameCase {
  std::string name;
  std::string line;
  std::string shortLine;
};

void PrintTo(const SameCase& c, std::ostream* os) {
  *os << c.name;
}

class LongLineOfAShortEntry : public ::testing::TestWithParam<SameCase> {};

TEST_P(LongLineOfAShortEntry, GivesWhatTheShortLineGives) {
  const SameCase& c = GetParam();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--json"}}) {
    const Outcome run = RunEval(args, c.line + "\n");
    const Outcome expected = RunEval(args, c.shortLine + "\n");
    EXPECT_EQ(run.out, expected.out) << ::testing::PrintToString(args);
    EXPECT_EQ(run.status, expected.status);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LongLineOfAShortEntry,
    ::testing::Values(SameCase{"BrokenSequenceWithManyContinuationBytes",
                               "\xC0" + std::string(200'000, '\x80') + "+1", "\xC0\x80+1"},
                      SameCase{"OverlongSequenceWithManyContinuationBytes",
                               "2+\xE0\x80" + std::string(100'000, '\x80'), "2+\xE0\x80\x80"}),
    [](const auto& info) { return info.param.name; });

// A file with blank lines: only its entries are answered, in plain output and in JSON, and the
// blank lines leave the exit status to the entries.
TEST(BlankLines, AreSkippedInAFile) {
  const std::string file = "\n1+2\n\n  \n\r\n3*4\r\n   \n";
  const Outcome plain = RunEval({}, file);
  EXPECT_EQ(plain.out, Accepted("1 + 2", " 3") + Accepted("3*4", " 12"));
  EXPECT_EQ(plain.status, 0);
  const Outcome json = RunEval({"--json"}, file);
  const std::vector<nlohmann::json> lines = JsonLines(json.out);
  ASSERT_EQ(lines.size(), 2u) << json.out;
  EXPECT_EQ(lines[0].at("input"), "1+2");
  EXPECT_EQ(lines[1].at("input"), "3*4");
  EXPECT_EQ(json.status, 0);
  const Outcome blankOnly = RunEval({"--steps"}, "\n \n\n");
  EXPECT_EQ(blankOnly.out, "");
  EXPECT_EQ(blankOnly.status, 0);
}

// One length rule for an entry, as an argument and as a line of standard input: its length is
// counted in code units before the blanks are taken out, and a line of nothing but blanks is no
// entry, whatever its length. An argument is always an entry (the empty one when it holds none);
// a line of input without any is skipped.
struct LengthRuleCase {
  std::string name;
  std::string text;
  std::string report;  // as an argument
  bool entry;          // false: the line is skipped on standard input
};

void PrintTo(const LengthRuleCase& c, std::ostream* os) {
  *os << c.name;
}

class LengthRule : public ::testing::TestWithParam<LengthRuleCase> {};

TEST_P(LengthRule, IsTheSameForAnArgumentAndALine) {
  const LengthRuleCase& c = GetParam();
  const Outcome argument = RunEval({"--", c.text});
  EXPECT_EQ(argument.out, c.report) << c.text.size() << " bytes as an argument";
  const Outcome line = RunEval({}, c.text + "\n");
  EXPECT_EQ(line.out, c.entry ? c.report : "") << c.text.size() << " bytes as a line";
  EXPECT_EQ(line.status, c.entry ? argument.status : 0);
}

const std::string kEmptyEntry = Rejected({{"00", "Bad Expression", ""}});
const std::string kTooLong = Rejected({{"06", "Expression too long", ""}});

INSTANTIATE_TEST_SUITE_P(
    Entries, LengthRule,
    ::testing::Values(
        LengthRuleCase{"Empty", "", kEmptyEntry, false},
        LengthRuleCase{"LongestBlanks", std::string(32766, ' '), kEmptyEntry, false},
        LengthRuleCase{"BlanksOneMore", std::string(32767, ' '), kEmptyEntry, false},
        LengthRuleCase{"ManyBlocksOfBlanks", std::string(100'000, ' '), kEmptyEntry, false},
        LengthRuleCase{"BlanksAndLineSeparators",
                       std::string(40'000, ' ') + "\xE2\x80\xA8" + std::string(40'000, ' '),
                       kEmptyEntry, false},
        LengthRuleCase{"DigitThenBlanksLongest", "1" + std::string(32765, ' '), Accepted("1", " 1"),
                       true},
        LengthRuleCase{"DigitThenBlanksOneMore", "1" + std::string(32766, ' '), kTooLong, true},
        LengthRuleCase{"BlanksThenDigitOneMore", std::string(32766, ' ') + "1", kTooLong, true},
        LengthRuleCase{"BlanksThenDigitFarPastTheLongest", std::string(100'000, ' ') + "1",
                       kTooLong, true},
        // The limit is on each entry, however many a line holds.
        LengthRuleCase{"ShortEntriesOnALongLine", Repeated("1+1\xE2\x80\xA8", 10'000),
                       Repeated(Accepted("1 + 1", " 2"), 10'000), true},
        LengthRuleCase{"LongEntryBetweenShortOnes",
                       "1\xE2\x80\xA9" + std::string(32767, 'x') + "\xE2\x80\xA9" + "2",
                       Accepted("1", " 1") + kTooLong + Accepted("2", " 2"), true}),
    [](const auto& info) { return info.param.name; });

// Output that cannot be written: a full device, or a pipe whose reader has gone, with SIGPIPE
// ignored as the tool's caller may have left it, or at its default.
enum class BrokenOutput { FullDevice, ClosedPipeSignalIgnored, ClosedPipeSignalDefault };

std::string NameOf(BrokenOutput output) {
  switch (output) {
    case BrokenOutput::FullDevice:
      return "FullDevice";
    case BrokenOutput::ClosedPipeSignalIgnored:
      return "ClosedPipeSignalIgnored";
    case BrokenOutput::ClosedPipeSignalDefault:
      return "ClosedPipeSignalDefault";
  }
  return "";
}

void PrintTo(BrokenOutput output, std::ostream* os) {
  *os << NameOf(output);
}

struct BrokenRun {
  bool ended = false;  // false: still running when the guard gave up waiting, and killed
  int status = -1;
  std::string err;
};

// Runs numora-eval with `args` and its output broken as `output` says. Its standard input is a
// pipe fed with as many lines as it takes without waiting, and kept open: a tool that went on
// reading after its output failed would wait there. The wait is only a guard against a test that
// would otherwise hang.
BrokenRun RunWithBrokenOutput(const std::vector<std::string>& args, BrokenOutput output) {
  // The test itself writes into a pipe whose reader may have ended.
  struct IgnoreSigpipe {
    IgnoreSigpipe() : previous(std::signal(SIGPIPE, SIG_IGN)) {}
    ~IgnoreSigpipe() { std::signal(SIGPIPE, previous); }
    void (*previous)(int);
  } ignore;
  TempFile err;
  int in[2];
  int out[2] = {-1, -1};
  EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  if (output == BrokenOutput::FullDevice) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
  } else {
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    ::close(out[0]);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  }
  posix_spawn_file_actions_addopen(&actions, 2, err.path().c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (output == BrokenOutput::ClosedPipeSignalDefault) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  }
  std::vector<std::string> words{NUMORA_EVAL};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, NUMORA_EVAL, &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(in[0]);
  if (out[1] >= 0)
    ::close(out[1]);
  BrokenRun run;
  EXPECT_EQ(spawned, 0) << "cannot start " << NUMORA_EVAL;
  if (spawned == 0) {
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    const std::string lines = Repeated("1+2\n", 1 << 14);
    std::size_t fed = 0;
    while (fed < lines.size()) {
      const ssize_t n = ::write(in[1], lines.data() + fed, lines.size() - fed);
      if (n <= 0)
        break;
      fed += static_cast<std::size_t>(n);
    }
    const ChildEnd end = WaitForChild(pid, std::chrono::seconds(30));
    run.ended = !end.timedOut;
    run.status = end.status;
  }
  ::close(in[1]);
  run.err = err.Read();
  return run;
}

class WriteFailure
    : public ::testing::TestWithParam<std::tuple<std::vector<std::string>, BrokenOutput>> {};

// The first write that fails ends the run at once, with status 2 and one line on standard error,
// whatever was being written and whatever the disposition of SIGPIPE: nothing more is read.
TEST_P(WriteFailure, EndsTheRunAtOnce) {
  const auto& [args, output] = GetParam();
  const BrokenRun run = RunWithBrokenOutput(args, output);
  EXPECT_TRUE(run.ended) << "still running, with its input open, after its output failed";
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "numora-eval: cannot write standard output\n");
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, WriteFailure,
    ::testing::Combine(
        ::testing::Values(std::vector<std::string>{"1+2", "x"},
                          std::vector<std::string>{"--json", "1+2"}, std::vector<std::string>{},
                          std::vector<std::string>{"--json"}, std::vector<std::string>{"--help"},
                          std::vector<std::string>{"--version"}),
        ::testing::Values(BrokenOutput::FullDevice, BrokenOutput::ClosedPipeSignalIgnored,
                          BrokenOutput::ClosedPipeSignalDefault)),
    [](const auto& info) {
      const std::vector<std::string>& args = std::get<0>(info.param);
      return (args.empty() ? std::string("StandardInput") : NameOf(args)) + "_" +
             NameOf(std::get<1>(info.param));
    });

TEST(Streams, InputThatCannotBeReadIsReported) {
  TempFile out;
  const Outcome run = RunEvalOn({}, ::testing::TempDir(), out.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "numora-eval: cannot read standard input\n");
}

// numora-eval started on two pipes: Send writes to its standard input, Receive reads its standard
// output until `size` bytes have come, waiting at most 30 s for each piece (only a guard against
// a test that would otherwise hang), and Finish closes its input and gives its exit status.
// Standard error goes to `errPath` when one is given. With `setNotToWait`, the tool's ends of both
// pipes are set not to wait (O_NONBLOCK).
class PipedTool {
 public:
  PipedTool(bool setNotToWait, const std::string& errPath) {
    if (::pipe2(toTool_, O_CLOEXEC) != 0 || ::pipe2(fromTool_, O_CLOEXEC) != 0)
      return;
    if (setNotToWait) {
      ::fcntl(toTool_[0], F_SETFL, ::fcntl(toTool_[0], F_GETFL) | O_NONBLOCK);
      ::fcntl(fromTool_[1], F_SETFL, ::fcntl(fromTool_[1], F_GETFL) | O_NONBLOCK);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toTool_[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromTool_[1], 1);
    if (!errPath.empty())
      posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_TRUNC, 0);
    std::string program = NUMORA_EVAL;
    char* argv[] = {program.data(), nullptr};
    started_ = posix_spawn(&pid_, NUMORA_EVAL, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    CloseEnd(toTool_[0]);
    CloseEnd(fromTool_[1]);
  }
  ~PipedTool() {
    if (started_ && toTool_[1] >= 0)
      Finish();
    CloseEnd(toTool_[1]);
    CloseEnd(fromTool_[0]);
  }
  PipedTool(const PipedTool&) = delete;
  PipedTool& operator=(const PipedTool&) = delete;

  bool started() const { return started_; }

  bool Send(const std::string& text) {
    return ::write(toTool_[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }

  std::string Receive(std::size_t size) {
    std::string got;
    while (got.size() < size) {
      pollfd ready{fromTool_[0], POLLIN, 0};
      if (::poll(&ready, 1, 30000) <= 0)
        break;
      char chunk[65536];
      const ssize_t n = ::read(fromTool_[0], chunk, sizeof chunk);
      if (n <= 0)
        break;
      got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
  }

  // The exit status, or -1 when the tool did not exit by itself.
  int Finish() {
    CloseEnd(toTool_[1]);
    const ChildEnd end = WaitForChild(pid_, std::chrono::seconds(30));
    EXPECT_FALSE(end.timedOut) << "numora-eval did not end once its input was closed";
    return end.timedOut || end.status >= 128 ? -1 : end.status;
  }

 private:
  static void CloseEnd(int& fd) {
    if (fd >= 0)
      ::close(fd);
    fd = -1;
  }

  int toTool_[2] = {-1, -1};
  int fromTool_[2] = {-1, -1};
  pid_t pid_ = 0;
  bool started_ = false;
};

// Standard input and output handed on set not to wait (O_NONBLOCK) are waited on, not taken as
// failures: each line is sent only once the answer to the one before it has come, so the tool
// finds its input empty; and its output of many blocks goes into a pipe that is not read at
// first, so it finds the pipe full.
TEST(Streams, InputAndOutputSetNotToWaitAreWaitedOn) {
  TempFile err;
  PipedTool tool(true, err.path());
  ASSERT_TRUE(tool.started());
  for (const std::string line : {"1+2\n", "4/0\n", "2*3\n"}) {
    // Before the line arrives, the tool has found its input empty.
    ::usleep(50'000);
    ASSERT_TRUE(tool.Send(line));
    const Outcome expected = RunEval({}, line);
    EXPECT_EQ(tool.Receive(expected.out.size()), expected.out) << "after sending " << line;
  }
  // Lines that fit into the input pipe give some 150 KB of answers, more than the output pipe
  // holds, all written before any is read.
  ASSERT_TRUE(tool.Send(Repeated("1+1\n", 15'000)));
  ::usleep(200'000);
  const std::string answers = Repeated(Accepted("1 + 1", " 2"), 15'000);
  EXPECT_TRUE(tool.Receive(answers.size()) == answers);
  EXPECT_EQ(tool.Finish(), 1);
  EXPECT_EQ(err.Read(), "");
}

// A caller that feeds lines one at a time through a pipe gets each answer before it sends the
// next line, and before it closes the input, whatever ends each line.
TEST(Conversation, AnswersEachLineBeforeTheNextArrives) {
  PipedTool tool(false, "");
  ASSERT_TRUE(tool.started());
  // A byte-order mark sent in two pieces is waited for, and skipped.
  const std::vector<std::pair<std::string, std::string>> exchanges = {
      {"\xEF\xBB", ""},
      {"\xBF"
       "1+2\n",
       Accepted("1 + 2", " 3")},
      {"4/0\r", Rejected({{"03", "Divide By Zero", "4/0"}})},
      {"\n2*3\r\n", Accepted("2*3", " 6")},
      {"SIN(30)\n", Accepted("sin(30)", " 0.5")}};
  for (const auto& [line, answer] : exchanges) {
    ASSERT_TRUE(tool.Send(line));
    EXPECT_EQ(tool.Receive(answer.size()), answer)
        << "after sending " << ::testing::PrintToString(line);
  }
  EXPECT_EQ(tool.Finish(), 1);
}

// At a terminal (a pseudo-terminal here) the tool prompts, and the line is edited as typed: Up
// brings back the line before, Left moves into the line, Ctrl+R searches the lines typed, Enter
// evaluates, a blank line is skipped and not recalled, and Ctrl+D on an empty line ends the run.
// The wait is only a guard against a test that would otherwise hang.
TEST(Terminal, EditsAndRecallsTheLinesTyped) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string terminal = ::ptsname(master);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int fd : {0, 1, 2})
    posix_spawn_file_actions_addopen(&actions, fd, terminal.c_str(), O_RDWR, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::string program = NUMORA_EVAL;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, NUMORA_EVAL, &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ASSERT_EQ(spawned, 0);

  // Keys are typed once the tool's line editor has the terminal, which reads them a key at a
  // time: the prompt is shown before it takes the terminal over, and keys that came in between
  // would meet the terminal's own line editing (Ctrl+R reprints there, Ctrl+D ends a line).
  using Clock = std::chrono::steady_clock;
  const auto type = [&](const std::string& keys) {
    const auto until = Clock::now() + std::chrono::seconds(30);
    termios mode{};
    while (::tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) != 0 && Clock::now() < until)
      ::usleep(1000);
    EXPECT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  };
  // What the terminal showed, read until it holds `count` times `piece`.
  std::string shown;
  const auto showsAfter = [&](const std::string& keys, const std::string& piece,
                              std::size_t count) {
    type(keys);
    const auto times = [&] {
      std::size_t n = 0;
      for (std::size_t at = shown.find(piece); at != std::string::npos;
           at = shown.find(piece, at + 1))
        ++n;
      return n;
    };
    while (times() < count) {
      pollfd ready{master, POLLIN, 0};
      if (::poll(&ready, 1, 30000) <= 0)
        break;
      char chunk[4096];
      const ssize_t n = ::read(master, chunk, sizeof chunk);
      if (n <= 0)
        break;
      shown.append(chunk, static_cast<std::size_t>(n));
    }
    return times() >= count;
  };
  // Each answer is waited for with the prompt after it, so that the next keys go to the next line.
  const std::string three = "1 + 2\r\n 3\r\n\r\n> ";
  const std::string hundredTwenty = "30*4\r\n 120\r\n\r\n> ";
  EXPECT_TRUE(showsAfter("", "> ", 1)) << "no prompt: " << shown;
  EXPECT_TRUE(showsAfter("1+2\r", three, 1)) << shown;
  EXPECT_TRUE(showsAfter("\x1b[A\r", three, 2)) << "Up then Enter: " << shown;
  EXPECT_TRUE(showsAfter("3*4\x1b[D\x1b[D0\r", hundredTwenty, 1)) << "Left twice: " << shown;
  // A blank line gives no report, only the next prompt: the final check finds no error "00".
  EXPECT_TRUE(showsAfter("   \r", "   \r\n> ", 1)) << "blank line: " << shown;
  // Nor does it go into the lines Up brings back: Up gives the line before it.
  EXPECT_TRUE(showsAfter("\x1b[A\r", hundredTwenty, 2)) << "Up after a blank line: " << shown;
  EXPECT_TRUE(
      showsAfter("\x12"
                 "1+\r",
                 three, 3))
      << "Ctrl+R: " << shown;
  type("\x04");
  // A tool that does not end is stopped, and the test fails instead of waiting for it forever.
  const ChildEnd end = WaitForChild(pid, std::chrono::seconds(30));
  EXPECT_FALSE(end.timedOut) << "Ctrl+D did not end the run: " << shown;
  ::close(master);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(shown.find("Error"), std::string::npos) << "a key reached the engine: " << shown;
}

// ---------------------------------------------------------------------------------------------
// Long entries given as arguments reach the engine whole.

TEST(LongEntry, LongestAcceptedArgumentIsEvaluated) {
  const Outcome run = RunEval({SumOfOnes(32766)});
  EXPECT_EQ(run.out, Accepted(NormalisedSumOfOnes(32765), " 16383"));
  EXPECT_EQ(run.status, 0);
}

TEST(LongEntry, OneCharacterMoreIsTooLong) {
  const std::string entry = SumOfOnes(32767);
  const Outcome plain = RunEval({entry});
  EXPECT_EQ(plain.out, Rejected({{"06", "Expression too long", ""}}));
  EXPECT_EQ(plain.status, 1);

  // An argument is held whole anyway, so its JSON line keeps it as the input.
  const Outcome run = RunEval({"--json", entry});
  const std::vector<json> lines = JsonLines(run.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("input"), entry);
  EXPECT_TRUE(lines[0].at("text").is_null());
  EXPECT_TRUE(lines[0].at("value").is_null());
  EXPECT_TRUE(lines[0].at("number").is_null());
  EXPECT_EQ(lines[0].at("tokens"), json::array());
  EXPECT_EQ(lines[0].at("errors"),
            json::parse(R"([{"code":"06","message":"Expression too long","text":"","count":1}])"));
}

// An entry with more faults than the report records: the rows of the first 1,000 faults met, then
// the one row that says the rest were left out. Repeats of a row count towards the 1,000 though
// the row is written once.
TEST(LongEntry, ReportStopsAtTheRowCap) {
  // 1,501 distinct names: "aa", "ab", ... each a row of its own.
  std::vector<std::string> names;
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b = 'a'; b <= 'z'; ++b) {
      for (char c = 'a'; c <= 'c'; ++c)
        names.push_back(std::string{a, b, c});
    }
  }
  names.resize(1501);
  std::string distinct = names[0];
  for (std::size_t i = 1; i < names.size(); ++i)
    distinct += "+" + names[i];
  const Outcome run = RunEval({distinct});
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 1003u);
  EXPECT_EQ(lines[0], "Error");
  EXPECT_EQ(lines[1], std::string("  01, ") + kNotDefined + ", \"" + names[0] + "\"");
  EXPECT_EQ(lines[1000], std::string("  01, ") + kNotDefined + ", \"" + names[999] + "\"");
  EXPECT_EQ(lines[1001], "  07, Too many errors, \"\"");
  EXPECT_EQ(lines[1002], "");
  EXPECT_EQ(run.status, 1);

  std::string same = "x";
  for (int i = 0; i < 1500; ++i)
    same += "+x";
  EXPECT_EQ(RunEval({same}).out,
            Rejected({{"01", kNotDefined, "x", "1000"}, {"07", "Too many errors", ""}}));

  const Outcome both = RunEval({"--json", distinct, same});
  const std::vector<nlohmann::json> objects = JsonLines(both.out);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].at("errors").size(), 1001u);
  EXPECT_EQ(objects[0].at("tokens").size(), 2 * names.size() - 1);
  EXPECT_EQ(objects[1].at("errors"),
            json::parse(R"([{"code":"01","message":")" + std::string(kNotDefined) +
                        R"(","text":"x","count":1000},)"
                        R"({"code":"07","message":"Too many errors","text":"","count":1}])"));
}

}  // namespace
}  // namespace numora::test
