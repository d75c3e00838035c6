// numora-eval end to end: writes files of typical entries, then times whole runs of numora-eval
// on them beside line calculators over fparser (a plain one and one that reads and writes in
// blocks) and muparser and beside bc, in repetitions of random order, and measures the peak
// memory of numora-eval on one very long line. Prints the rows of the figure as Markdown; exits
// with status 1 when the two fparser drivers do not give the same answers.
//
// numora-eval-bench --dir DIR --eval PATH --fparser PATH --fparser-blocks PATH --muparser PATH
//                   --bc PATH [--time PATH] [--entries N] [--repetitions N] [--long-line CHARS]
// numora-eval-bench --write-only --dir DIR [--entries N]   (the entry files only)

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/Entries.h"

extern char** environ;

namespace {

bool WriteEntries(const std::string& path, numora::bench::Mix mix, long count) {
  std::ofstream out(path, std::ios::binary);
  numora::bench::TypicalEntries entries(mix);
  for (long i = 0; i < count; ++i) {
    out << entries.Next() << '\n';
  }
  return static_cast<bool>(out);
}

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Run {
  double cpu = 0;   // user + system seconds of the child
  double wall = 0;  // seconds from start to end
  long peakKb = 0;
  int status = -1;
};

// Runs `argv` with standard input from `input` (or from a pipe fed by `feed` when `input` is
// empty) and standard output into `output`.
template <typename Feed>
Run Spawn(const std::vector<std::string>& argv, const std::string& input, const std::string& output,
          Feed&& feed) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeFds[2] = {-1, -1};
  if (input.empty()) {
    if (::pipe(pipeFds) != 0) {
      std::perror("pipe");
      std::exit(1);
    }
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  std::vector<std::string> words = argv;
  for (std::string& w : words) {
    args.push_back(w.data());
  }
  args.push_back(nullptr);
  Run run;
  pid_t pid = 0;
  const double start = Now();
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", args[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (input.empty()) {
    ::close(pipeFds[0]);
    feed(pipeFds[1]);
    ::close(pipeFds[1]);
  }
  int wstatus = 0;
  rusage usage{};
  ::wait4(pid, &wstatus, 0, &usage);
  run.wall = Now() - start;
  run.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  run.peakKb = usage.ru_maxrss;
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return run;
}

Run Spawn(const std::vector<std::string>& argv, const std::string& input,
          const std::string& output) {
  return Spawn(argv, input, output, [](int) {});
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Ms(double seconds) {
  return Fixed(seconds * 1e3, 1) + " ms";
}

struct Case {
  std::string name;
  std::vector<std::string> argv;
  std::string input;
  std::vector<double> cpu;
  std::vector<double> wall;
  double Cpu() const { return Median(cpu); }
  double Wall() const { return Median(wall); }
};

std::size_t CountLines(const std::string& text, const std::string& prefix) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (text.compare(at, prefix.size(), prefix) == 0) {
      ++count;
    }
    at = end + 1;
  }
  return count;
}

std::size_t Count(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir, eval, fparser, fparserBlocks, muparser, bc, time = "/usr/bin/time";
  long entries = 1000000;
  int repetitions = 21;
  long longLine = 300000000;
  bool writeOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--dir")
      dir = value();
    else if (arg == "--eval")
      eval = value();
    else if (arg == "--fparser")
      fparser = value();
    else if (arg == "--fparser-blocks")
      fparserBlocks = value();
    else if (arg == "--muparser")
      muparser = value();
    else if (arg == "--bc")
      bc = value();
    else if (arg == "--time")
      time = value();
    else if (arg == "--entries")
      entries = std::atol(value().c_str());
    else if (arg == "--repetitions")
      repetitions = std::max(1, std::atoi(value().c_str()));
    else if (arg == "--long-line")
      longLine = std::atol(value().c_str());
    else if (arg == "--write-only")
      writeOnly = true;
    else {
      std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  if (dir.empty() || (!writeOnly && (eval.empty() || fparser.empty() || fparserBlocks.empty() ||
                                     muparser.empty() || bc.empty()))) {
    std::fprintf(
        stderr,
        "usage: %s --dir DIR --eval PATH --fparser PATH --fparser-blocks PATH --muparser PATH "
        "--bc PATH "
        "[--time PATH] [--entries N] [--repetitions N] [--long-line CHARS]\n",
        argv[0]);
    return 2;
  }
  const std::string typical = dir + "/typical.txt";
  const std::string simple = dir + "/plus-minus-times.txt";
  if (!WriteEntries(typical, numora::bench::Mix::AllOperators, entries) ||
      !WriteEntries(simple, numora::bench::Mix::PlusMinusTimes, entries)) {
    std::fprintf(stderr, "cannot write the entries into %s\n", dir.c_str());
    return 1;
  }
  if (writeOnly) {
    return 0;
  }

  std::vector<Case> cases = {
      {"numora-eval", {eval}, typical, {}, {}},
      {"numora-eval --json", {eval, "--json"}, typical, {}, {}},
      {"fparser", {fparser}, typical, {}, {}},
      {"fparser, in blocks", {fparserBlocks}, typical, {}, {}},
      {"muparser", {muparser}, typical, {}, {}},
      {"numora-eval, + - * only", {eval}, simple, {}, {}},
      {"bc -l", {bc, "-l", "-q"}, simple, {}, {}},
  };

  // Before timing, each program's output is kept once, to show that it took every entry.
  std::vector<std::string> checks;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string out = dir + "/out" + std::to_string(i) + ".txt";
    const Run run = Spawn(cases[i].argv, cases[i].input, out);
    const std::string text = ReadFile(out);
    const bool numora = cases[i].argv[0] == eval;
    const bool json = numora && cases[i].argv.size() > 1;
    const std::size_t faults =
        json ? Count(text, "\"errors\":[{") : CountLines(text, numora ? "Error" : "error");
    checks.push_back(cases[i].name + ": exit status " + std::to_string(run.status) + ", " +
                     std::to_string(CountLines(text, "")) + " output lines, " +
                     std::to_string(faults) + " rejected entries");
  }

  std::mt19937 order(12345);
  std::vector<std::size_t> indices(cases.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    indices[i] = i;
  }
  for (int r = 0; r < repetitions; ++r) {
    std::shuffle(indices.begin(), indices.end(), order);
    for (std::size_t i : indices) {
      const Run run = Spawn(cases[i].argv, cases[i].input, "/dev/null");
      cases[i].cpu.push_back(run.cpu);
      cases[i].wall.push_back(run.wall);
    }
  }

  // One line far beyond the longest entry, then a short one, through a pipe: the long line must
  // be reported as too long and read on in pieces, never held whole. The peak memory comes from
  // GNU time, whose child starts small: a child of this program would count the memory this
  // program held when it started it.
  const std::string longOut = dir + "/long-line.txt";
  const std::string peak = dir + "/peak.txt";
  auto peakKb = [&] {
    // The last line; before it GNU time tells a status other than 0.
    std::string text = ReadFile(peak);
    while (!text.empty() && text.back() == '\n') {
      text.pop_back();
    }
    return std::atol(text.c_str() + (text.rfind('\n') + 1));
  };
  Run longRun = Spawn({time, "-f", "%M", "-o", peak, eval}, "", longOut, [&](int fd) {
    ::signal(SIGPIPE, SIG_IGN);
    const std::string chunk(1 << 20, '1');
    for (long left = longLine; left > 0;) {
      const std::size_t n = static_cast<std::size_t>(std::min<long>(left, chunk.size()));
      if (::write(fd, chunk.data(), n) != static_cast<ssize_t>(n)) {
        break;
      }
      left -= static_cast<long>(n);
    }
    const char tail[] = "\n2*3\n";
    if (::write(fd, tail, sizeof tail - 1) < 0) {
      std::perror("write");
    }
  });
  longRun.peakKb = peakKb();
  const bool longRight =
      ReadFile(longOut) == "Error\n  06, Expression too long, \"\"\n\n2*3\n 6\n\n";
  const std::string reference = dir + "/reference.txt";
  std::ofstream(reference) << "1+1\n";
  Run referenceRun = Spawn({time, "-f", "%M", "-o", peak, eval}, reference, "/dev/null");
  referenceRun.peakKb = peakKb();

  const Case& plain = cases[0];
  const Case& json = cases[1];
  const Case& fparserPlain = cases[2];
  const Case& fparserInBlocks = cases[3];
  const Case& muparserPlain = cases[4];
  const Case& simpleEntries = cases[5];
  const Case& bcLines = cases[6];
  // The driver that reads and writes in blocks must answer every entry as the plain one does.
  const bool driversAgree = ReadFile(dir + "/out2.txt") == ReadFile(dir + "/out3.txt");
  // The ratio of two programs is taken in each repetition, between runs made close together, and
  // the median of those is the figure: a machine whose speed drifts during the runs moves both
  // times of a repetition alike.
  auto ratioRow = [&](const std::string& item, const Case& mine, const Case& base, double goal) {
    std::vector<double> ratios;
    for (std::size_t r = 0; r < mine.cpu.size(); ++r) {
      ratios.push_back(mine.cpu[r] / base.cpu[r]);
    }
    const double ratio = Median(ratios);
    std::printf("| 6 end to end | %s | %s (wall %s) | %s %s (wall %s) | %s× | ≤ %s× | %s |\n",
                item.c_str(), Ms(mine.Cpu()).c_str(), Ms(mine.Wall()).c_str(), base.name.c_str(),
                Ms(base.Cpu()).c_str(), Ms(base.Wall()).c_str(), Fixed(ratio, 2).c_str(),
                Fixed(goal, 2).c_str(), ratio <= goal ? "met" : "**missed**");
  };
  std::printf("| Figure | Case | Numora | Others | Figure value | Goal | Result |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  const std::string n = std::to_string(entries);
  ratioRow(n + " typical entries, vs a line driver over fparser", plain, fparserPlain, 0.8);
  ratioRow(n + " typical entries, vs an fparser driver that reads and writes in blocks" +
               (driversAgree ? "" : " (**its answers differ from the plain driver's**)"),
           plain, fparserInBlocks, 1.0);
  ratioRow(n + " typical entries, vs a line driver over muparser", plain, muparserPlain, 0.8);
  ratioRow(n + " typical entries, `--json` vs plain output", json, plain, 2.0);
  ratioRow(n + " entries of numbers, + - * and brackets, vs `bc -l`", simpleEntries, bcLines, 0.25);
  const double longMb = static_cast<double>(longRun.peakKb) / 1024;
  std::printf(
      "| 6 end to end | a %ld-character line, then `2*3`: peak memory | %s MB | "
      "numora-eval on `1+1` %s MB; output %s, exit status %d | %s MB | < 64 MB | %s |\n",
      longLine, Fixed(longMb, 1).c_str(),
      Fixed(static_cast<double>(referenceRun.peakKb) / 1024, 1).c_str(),
      longRight ? "right" : "WRONG", longRun.status, Fixed(longMb, 1).c_str(),
      longMb < 64 && longRight ? "met" : "**missed**");
  std::printf(
      "\nTimes are medians of %d repetitions in random order (user + system CPU time of "
      "the whole process; wall time beside it); each ratio is the median of the ratios within "
      "the repetitions. Before timing, each program ran once:\n\n",
      repetitions);
  for (const std::string& check : checks) {
    std::printf("- %s\n", check.c_str());
  }
  std::printf("- the two fparser drivers: %s\n",
              driversAgree ? "the same answers" : "**different answers**");
  return driversAgree ? 0 : 1;
}
