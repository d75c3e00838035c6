// Speed of the calculator's engine beside two other expression engines: the cost of one entry as
// the calculator handles it on Enter, how that cost grows with the length of the entry, and the
// cost of a great many distinct typical entries one after the other.
//
// numora-bench [benchmark options] [--typical-lines N]
// numora-bench --count-pass numora|fparser|none [--typical-lines N]   (one pass, for callgrind)

#include <benchmark/benchmark.h>
#include <muParser.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fparser.hh>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bench/Agreement.h"
#include "bench/Entries.h"
#include "bench/Fastest.h"
#include "engine/MathParser.h"
#include "runtime/Text.h"

namespace {

using numora::bench::Entry;

// What an engine made of an entry, checked before any timing.
struct Outcome {
  bool accepted = false;
  double value = 0;
  std::size_t tokens = 0;  // as the calculator's token listing shows them
  std::string note;        // the engine's complaint when it rejects the entry
};

// Counts the tokens of an entry, to show how long a "20-token" entry really is.
class CountingListing final : public numora::TokenListing {
 public:
  void Show(std::span<const numora::ListedToken> tokens) override { count = tokens.size(); }
  std::size_t count = 0;
};

// The entries are plain ASCII.
std::u16string Widen(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

Outcome RunNumora(const Entry& entry) {
  CountingListing listing;
  numora::MathParser parser(&listing);
  const numora::Outcome& parsed = parser.Parse(Widen(entry.text));
  const numora::ErrorList& errors = parsed.errors;
  Outcome outcome;
  outcome.tokens = listing.count;
  outcome.accepted = errors.empty();
  outcome.value = parsed.value ? parsed.value->ToDouble() : 0;
  if (!errors.empty()) {
    std::u16string_view message = errors.message(0);
    outcome.note = std::to_string(errors.size()) +
                   " error rows, first: " + std::string(message.begin(), message.end());
  }
  return outcome;
}

Outcome RunMuparser(const Entry& entry) {
  Outcome outcome;
  try {
    mu::Parser parser;
    parser.SetExpr(entry.peer);
    outcome.value = parser.Eval();
    outcome.accepted = true;
  } catch (const mu::Parser::exception_type& e) {
    outcome.note = e.GetMsg();
  }
  return outcome;
}

Outcome RunFparser(const Entry& entry) {
  Outcome outcome;
  FunctionParser parser;
  if (parser.Parse(entry.FparserText(), "") >= 0) {
    outcome.note = parser.ErrorMsg();
    return outcome;
  }
  double none = 0;
  outcome.value = parser.Eval(&none);
  if (parser.EvalError() != 0) {
    outcome.note = "evaluation error " + std::to_string(parser.EvalError());
    return outcome;
  }
  outcome.accepted = true;
  return outcome;
}

// A number with up to `digits` significant digits, "." as the decimal point.
std::string Number(double value, int digits) {
  char buffer[64];
  auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return std::string(buffer, end.ptr);
}

// Runs a check in a child process, so that an engine that crashes on an entry (a stack overflow
// on deep nesting, say) is reported as having crashed instead of ending the benchmarks.
Outcome Isolated(const std::function<Outcome()>& run) {
  int fds[2];
  if (pipe(fds) != 0) {
    return run();
  }
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Outcome o = run();
    // Four lines: accepted, value, tokens, then the note.
    std::string message = o.accepted ? "1" : "0";
    message += '\n';
    message += Number(o.value, 17);
    message += '\n';
    message += std::to_string(o.tokens);
    message += '\n';
    message += o.note;
    ssize_t written = write(fds[1], message.data(), message.size());
    _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string message;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
    message.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome o;
  if (WIFSIGNALED(status)) {
    o.note = std::string("crashed (") + strsignal(WTERMSIG(status)) + ")";
    return o;
  }
  std::size_t first = message.find('\n');
  std::size_t second = message.find('\n', first + 1);
  std::size_t third = message.find('\n', second + 1);
  if (third == std::string::npos) {
    o.note = "the check did not finish";
    return o;
  }
  o.accepted = message[0] == '1';
  std::from_chars(message.data() + first + 1, message.data() + second, o.value);
  std::from_chars(message.data() + second + 1, message.data() + third, o.tokens);
  o.note = message.substr(third + 1);
  return o;
}

// One Enter in the calculator: a fresh copy of the entry text, one parse. The parser itself, with
// the outcome it keeps, lives as long as the window and has no listing box here.
void TimeNumora(benchmark::State& state, const std::u16string& entry) {
  numora::MathParser parser;
  for (auto _ : state) {
    std::u16string text = entry;
    const numora::Outcome& outcome = parser.Parse(text);
    benchmark::DoNotOptimize(outcome.value);
    benchmark::DoNotOptimize(outcome.errors);
  }
}

// A new expression handed over and evaluated once; the parser object is made outside the loop.
void TimeMuparser(benchmark::State& state, const std::string& entry) {
  mu::Parser parser;
  for (auto _ : state) {
    parser.SetExpr(entry);
    double value = parser.Eval();
    benchmark::DoNotOptimize(value);
  }
}

// Parse then evaluate once, without the optimiser pass, as for a one-off entry.
void TimeFparser(benchmark::State& state, const std::string& entry) {
  FunctionParser parser;
  double none = 0;
  for (auto _ : state) {
    parser.Parse(entry, "");
    double value = parser.Eval(&none);
    benchmark::DoNotOptimize(value);
  }
}

std::string Describe(const Outcome& o) {
  if (!o.accepted) {
    return "rejected: " + o.note;
  }
  return "accepted, value " + Number(o.value, 9);
}

// Checks one entry on the three engines and times those that accept it with the same value.
// The outcome of every check lands in the benchmark context ("check/<name>"), where the table
// reads which cases were rejected; entries the calculator itself reports errors for are timed
// on the calculator only when `errorsExpected`.
void Register(const std::string& group, const Entry& entry, benchmark::TimeUnit unit,
              bool errorsExpected) {
  const std::string suffix = "/" + entry.key;
  Outcome numora = Isolated([&] { return RunNumora(entry); });
  Outcome mu = Isolated([&] { return RunMuparser(entry); });
  Outcome fp = Isolated([&] { return RunFparser(entry); });

  auto note = [&](const std::string& engine, const std::string& text) {
    benchmark::AddCustomContext("check/" + group + "/" + engine + suffix, text);
    std::fprintf(stderr, "%-9s %-8s %-22s %s\n", group.c_str(), engine.c_str(), entry.key.c_str(),
                 text.c_str());
  };
  bool numoraTimed = numora.accepted || errorsExpected;
  note("Numora", Describe(numora) + ", " + std::to_string(numora.tokens) + " tokens, " +
                     std::to_string(entry.text.size()) + " chars" +
                     (numoraTimed ? "" : " (not timed)"));
  if (numoraTimed) {
    std::u16string text = Widen(entry.text);
    double chars = static_cast<double>(entry.text.size());
    auto* b = benchmark::RegisterBenchmark((group + "/Numora" + suffix).c_str(),
                                           [text, chars](benchmark::State& state) {
                                             TimeNumora(state, text);
                                             state.counters["chars"] = chars;
                                           });
    numora::bench::ReportFastest(b)->Unit(unit);
  }

  struct Peer {
    const char* name;
    const Outcome& outcome;
    void (*time)(benchmark::State&, const std::string&);
  };
  for (const Peer& peer : {Peer{"muparser", mu, TimeMuparser}, Peer{"fparser", fp, TimeFparser}}) {
    const std::string& text = peer.time == TimeFparser ? entry.FparserText() : entry.peer;
    std::string status = Describe(peer.outcome);
    bool timed = peer.outcome.accepted;
    if (timed && numora.accepted &&
        !numora::bench::Agree(peer.outcome.value, numora.value, 1e-12)) {
      status = "differs: " + status + " against " + Describe(numora);
      timed = false;
    }
    note(peer.name,
         status + ", " + std::to_string(text.size()) + " chars" + (timed ? "" : " (not timed)"));
    if (timed) {
      double chars = static_cast<double>(text.size());
      auto time = peer.time;
      auto* b = benchmark::RegisterBenchmark((group + "/" + peer.name + suffix).c_str(),
                                             [text, chars, time](benchmark::State& state) {
                                               time(state, text);
                                               state.counters["chars"] = chars;
                                             });
      numora::bench::ReportFastest(b)->Unit(unit);
    }
  }
}

// Many distinct typical entries, each written once for every engine: for Numora as typed; for
// fparser as typed too, parsed with its angles in degrees; for muparser with its angles turned
// into radians (as bench/Agreement checks them). The lines stay in one block per engine, so that
// the engines read their entries alike.
struct TypicalSet {
  std::u16string numoraText;
  std::vector<std::u16string_view> numora;
  std::string fparserText;  // the lines one after the other, each ended by a 0
  std::vector<const char*> fparser;
  std::vector<std::string> muparser;
  std::vector<std::string> lines;  // as typed, for the reports of the check
};

TypicalSet MakeTypicalSet(std::size_t count) {
  TypicalSet set;
  set.lines = numora::bench::TypicalLines(count);
  std::vector<std::size_t> starts;
  for (const std::string& line : set.lines) {
    starts.push_back(set.fparserText.size());
    set.fparserText += line;
    set.fparserText += '\0';
    set.muparser.push_back(numora::bench::DegreesAsRadians(line));
  }
  set.numoraText.assign(set.fparserText.begin(), set.fparserText.end());
  for (std::size_t i = 0; i < count; ++i) {
    set.numora.emplace_back(set.numoraText.data() + starts[i], set.lines[i].size());
    set.fparser.push_back(set.fparserText.data() + starts[i]);
  }
  return set;
}

// One pass of each engine over the lines, as the timing and the counting make it.
double NumoraPass(numora::MathParser& parser, std::span<const std::u16string_view> lines) {
  double sum = 0;
  for (std::u16string_view line : lines) {
    const numora::Outcome& outcome = parser.Parse(line);
    sum += static_cast<double>(outcome.value.has_value());
  }
  return sum;
}

double FparserPass(FunctionParser& parser, std::span<const char* const> lines) {
  double sum = 0;
  double none = 0;
  for (const char* line : lines) {
    parser.Parse(line, "", true);
    sum += parser.Eval(&none);
  }
  return sum;
}

double MuparserPass(mu::Parser& parser, std::span<const std::string> lines) {
  double sum = 0;
  for (const std::string& line : lines) {
    parser.SetExpr(line);
    sum += parser.Eval();
  }
  return sum;
}

// Every line evaluated by every engine before any timing; the counts land in the benchmark
// context ("check/Typical/<engine>").
bool CheckTypical(const TypicalSet& set) {
  const numora::bench::Agreement agreement = numora::bench::CheckLines(set.lines);
  for (const numora::bench::Disagreement& d : agreement.first) {
    std::fprintf(stderr, "Typical  %-8s line %zu `%s`: %s\n", d.engine.c_str(), d.line + 1,
                 set.lines[d.line].c_str(), d.what.c_str());
  }
  for (int e = 0; e < 3; ++e) {
    const std::string text = std::to_string(set.lines.size()) + " lines, " +
                             std::to_string(agreement.rejected[e]) + " rejected, " +
                             std::to_string(agreement.differing[e]) + " differing";
    benchmark::AddCustomContext(std::string("check/Typical/") + numora::bench::kEngines[e], text);
    std::fprintf(stderr, "Typical  %-8s %s\n", numora::bench::kEngines[e], text.c_str());
  }
  return agreement.all();
}

// Figure 9: one pass over all the lines per iteration, each engine reused from line to line.
void RegisterTypical(const TypicalSet& set) {
  const double lines = static_cast<double>(set.lines.size());
  auto add = [&](const char* engine, auto pass) {
    auto* b = benchmark::RegisterBenchmark((std::string("Typical/") + engine).c_str(),
                                           [pass, lines](benchmark::State& state) {
                                             pass(state);
                                             state.counters["lines"] = lines;
                                           });
    numora::bench::ReportFastest(b)->Unit(benchmark::kMillisecond);
  };
  add("Numora", [&set](benchmark::State& state) {
    numora::MathParser parser;
    for (auto _ : state) {
      benchmark::DoNotOptimize(NumoraPass(parser, set.numora));
    }
  });
  add("fparser", [&set](benchmark::State& state) {
    FunctionParser parser;
    for (auto _ : state) {
      benchmark::DoNotOptimize(FparserPass(parser, set.fparser));
    }
  });
  add("muparser", [&set](benchmark::State& state) {
    mu::Parser parser;
    for (auto _ : state) {
      benchmark::DoNotOptimize(MuparserPass(parser, set.muparser));
    }
  });
}

// The pass that callgrind counts (it collects inside this function only): one engine over all
// the lines, after a pass over the first thousand that makes the tables each engine builds on
// first use. "none" makes the lines only.
[[gnu::noinline]] double CountedPass(const std::string& engine, const TypicalSet& set,
                                     numora::MathParser& numoraParser, FunctionParser& fparser) {
  if (engine == "numora") {
    return NumoraPass(numoraParser, set.numora);
  }
  if (engine == "fparser") {
    return FparserPass(fparser, set.fparser);
  }
  return 0;
}

int CountPass(const std::string& engine, const TypicalSet& set) {
  numora::MathParser numoraParser;
  FunctionParser fparser;
  const std::size_t warm = std::min<std::size_t>(1000, set.lines.size());
  double sum = NumoraPass(numoraParser, std::span(set.numora).first(warm)) +
               FparserPass(fparser, std::span(set.fparser).first(warm));
  sum += CountedPass(engine, set, numoraParser, fparser);
  std::printf("%s: %zu lines, sum %g\n", engine.c_str(), set.lines.size(), sum);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::size_t typicalLines = 1000000;
  std::string countPass;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string arg = argv[i];
    if (arg != "--typical-lines" && arg != "--count-pass") {
      continue;
    }
    if (arg == "--typical-lines") {
      typicalLines = static_cast<std::size_t>(std::atol(argv[i + 1]));
    } else {
      countPass = argv[i + 1];
    }
    std::copy(argv + i + 2, argv + argc + 1, argv + i);  // with the null pointer after the last
    argc -= 2;
    --i;
  }
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  const TypicalSet typical = MakeTypicalSet(typicalLines);
  if (!countPass.empty()) {
    return CountPass(countPass, typical);
  }
  if (!CheckTypical(typical)) {
    std::fprintf(stderr, "Typical: the engines do not all take every line with the same value\n");
    return 1;
  }
  RegisterTypical(typical);
  for (const Entry& entry : numora::bench::OneShotEntries()) {
    Register("OneShot", entry, benchmark::kNanosecond, false);
  }
  for (numora::bench::Family family : numora::bench::kFamilies) {
    for (std::size_t length : numora::bench::kGrowthLengths) {
      Register("Growth", numora::bench::GrowthEntry(family, length), benchmark::kMicrosecond,
               family == numora::bench::Family::Errors);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
