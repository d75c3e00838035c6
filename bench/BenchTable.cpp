// Reads the results of the benchmark programs (Google Benchmark JSON, aggregates of repeated
// runs) and the peak memory of numora-eval, and prints the table of figures and goals as Markdown.
//
// numora-bench-table [--engine F] [--window F] [--startup F] [--memory F] [--steps F] [--counts F]
// A figure whose file is not given or not readable is shown as not measured.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/Entries.h"

namespace {

using Json = nlohmann::json;

// The fastest times of one benchmark across its repetitions, in nanoseconds, and the median
// wall time.
struct Timing {
  double cpu = 0;
  double real = 0;
  // Counters a benchmark may report, 0 when it has none. PerChar, Growth and Typical take 0 as not
  // measured, which also keeps it from being a divisor.
  double chars = 0;
  double lines = 0;
  double medianReal = 0;
  double peakEnteredMB = 0;  // the Steps dialog's process, after the Enter before the dialog
  double peakOpenedMB = 0;   // once the dialog is open
  double peakCopiedMB = 0;   // and after its whole view is copied
};

// What one result file yielded. With no path, an unreadable file or malformed JSON it stays empty,
// and lookups in it then end as "not measured" instead of stopping the program.
struct Results {
  bool loaded = false;
  std::map<std::string, Timing> runs;
  std::map<std::string, std::string> context;
};

// The factor that turns a time in this unit into nanoseconds: 2.5 "us" becomes 2500. "ns" and
// unknown units count as 1.
double NanosecondsPer(const std::string& unit) {
  if (unit == "us") {
    return 1e3;
  }
  if (unit == "ms") {
    return 1e6;
  }
  if (unit == "s") {
    return 1e9;
  }
  return 1;
}

// Gathers the aggregates of each benchmark under its bare name, so the table functions can look it
// up without knowing how it was timed. The aggregates of one benchmark are separate JSON records,
// and each fills in its own fields of the same Timing.
Results Load(const std::string& path) {
  Results r;
  if (path.empty()) {
    return r;
  }
  std::ifstream in(path);
  if (!in) {
    return r;
  }
  // The last argument turns exceptions off, so bad JSON comes back as a discarded value, tested
  // next.
  Json doc = Json::parse(in, nullptr, false);
  if (doc.is_discarded()) {
    return r;
  }
  r.loaded = true;
  // A missing "context" is inserted as null here, and iterating over null does nothing. Strings
  // are taken without quotes, which Untimed needs to match their beginnings; other values are kept
  // as their JSON text, so the number 8 becomes "8".
  for (auto& [key, value] : doc["context"].items()) {
    r.context[key] = value.is_string() ? value.get<std::string>() : value.dump();
  }
  for (const Json& b : doc["benchmarks"]) {
    // Records of single repetitions are skipped; only the aggregates over them are read.
    if (b.value("run_type", "") != "aggregate") {
      continue;
    }
    // Benchmarks timed by wall clock carry "/real_time" in their names, those that time
    // themselves "/manual_time", and those run a fixed number of times "/iterations:N".
    std::string name = b.value("run_name", "");
    // The timing suffix is cut only at the very end of the name, and then all from the last
    // "/iterations:" on. "StartUp/Numora/iterations:20/manual_time" thus becomes "StartUp/Numora",
    // the name StartUp looks for.
    for (const std::string tag : {"/real_time", "/manual_time"}) {
      if (name.size() > tag.size() &&
          name.compare(name.size() - tag.size(), tag.size(), tag) == 0) {
        name.resize(name.size() - tag.size());
      }
    }
    if (std::size_t at = name.rfind("/iterations:"); at != std::string::npos) {
      name.resize(at);
    }
    const std::string aggregate = b.value("aggregate_name", "");
    // This makes an entry for whichever aggregate comes first, even one that is not read below. An
    // entry without a "min" record keeps a cpu of 0, which Find treats as absent.
    Timing& t = r.runs[name];
    double scale = NanosecondsPer(b.value("time_unit", "ns"));
    // The counters come from the same aggregate as the fastest times; the median record supplies
    // only the wall time that StartUp uses.
    if (aggregate == "min") {
      t.cpu = b.value("cpu_time", 0.0) * scale;
      t.real = b.value("real_time", 0.0) * scale;
      t.chars = b.value("chars", 0.0);
      t.lines = b.value("lines", 0.0);
      t.peakEnteredMB = b.value("peak MB entered", 0.0);
      t.peakOpenedMB = b.value("peak MB opened", 0.0);
      t.peakCopiedMB = b.value("peak MB copied", 0.0);
    } else if (aggregate == "median") {
      t.medianReal = b.value("real_time", 0.0) * scale;
    }
  }
  return r;
}

// to_chars ignores the locale, so the decimal sign is a point on every machine. It writes no
// terminating null, hence the length taken from end.ptr.
std::string Fixed(double value, int decimals) {
  char buffer[64];
  auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, end.ptr);
}

// A duration with three significant figures and a fitting unit.
std::string Duration(double ns) {
  const char* unit = "ns";
  double v = ns;
  // Milliseconds are the largest unit, so a limit of 1e9 ns is shown as "1000 ms".
  if (ns >= 1e6) {
    v = ns / 1e6;
    unit = "ms";
  } else if (ns >= 1e3) {
    v = ns / 1e3;
    unit = "µs";
  }
  // The decimals shrink as the whole part grows: 1,234,567 ns gives "1.23 ms", 45,600 ns "45.6 µs"
  // and 250 ns "250 ns".
  int decimals = v >= 100 ? 0 : v >= 10 ? 1 : 2;
  return Fixed(v, decimals) + " " + unit;
}

// Three significant figures, for values from 0.01 up.
std::string Significant(double v) {
  return Fixed(v, v >= 100 ? 0 : v >= 10 ? 1 : 2);
}

// Two decimals below 10 and one from there on: 0.5 gives "0.50×", 12.34 gives "12.3×". Callers
// judge goals on the unrounded number, not on this text.
std::string Ratio(double r) {
  return Fixed(r, r >= 10 ? 1 : 2) + "×";
}

// Besides a missing name, an entry without a positive CPU time counts as not found, so callers may
// divide by the cpu of what they get. This holds too where the caller goes on to use the wall
// time.
std::optional<Timing> Find(const Results& r, const std::string& name) {
  auto it = r.runs.find(name);
  if (it == r.runs.end() || it->second.cpu <= 0) {
    return std::nullopt;
  }
  return it->second;
}

// Why a case was not timed, from the check the engine benchmark ran first.
std::string Untimed(const Results& r, const std::string& name) {
  // The engine benchmark files its check of a case in the context under "check/" and the
  // benchmark's full name, such as "check/OneShot/fparser/" and the entry's key.
  auto it = r.context.find("check/" + name);
  if (it == r.context.end()) {
    return "not measured";
  }
  std::string s = it->second;
  // The longer beginning must be tested first, since a crash also begins with "rejected" and would
  // otherwise be shown as a plain rejection.
  if (s.rfind("rejected: crashed", 0) == 0) {
    return "crashed";
  }
  if (s.rfind("rejected", 0) == 0) {
    return "rejected";
  }
  if (s.rfind("differs", 0) == 0) {
    return "differs";
  }
  return "not measured";
}

// One line of the table, with its cells already formatted. Rows are initialised by position, so
// the order of the fields must match the order of the columns printed in main.
struct Row {
  std::string figure, item, numora, others, value, goal, result;
};

std::string Met(bool met) {
  return met ? "met" : "**missed**";
}

// Goals: at most 1.0 times the faster peer on every entry, at most 0.6 times on the median entry.
void OneShot(const Results& r, std::vector<Row>& rows) {
  std::vector<double> ratios;
  for (const numora::bench::Entry& e : numora::bench::OneShotEntries()) {
    // A key that begins with "mixed" is shown by what follows those five letters, so "mixed40"
    // would read "40-token mixed entry"; other entries show their text.
    std::string item =
        e.key.rfind("mixed", 0) == 0 ? e.key.substr(5) + "-token mixed entry" : "`" + e.text + "`";
    Row row{"1 one-shot", item, "", "", "", "≤ 1.0× faster peer", ""};
    std::optional<Timing> mine = Find(r, "OneShot/Numora/" + e.key);
    row.numora = mine ? Duration(mine->cpu) : Untimed(r, "OneShot/Numora/" + e.key);
    // Stays empty until a peer has a time. If only one peer was timed, that one alone is the
    // yardstick; if neither was, the entry has no ratio and does not enter the median.
    std::optional<double> fastest;
    for (const char* peer : {"muparser", "fparser"}) {
      std::string name = std::string("OneShot/") + peer + "/" + e.key;
      std::optional<Timing> t = Find(r, name);
      if (!row.others.empty()) {
        row.others += ", ";
      }
      row.others += std::string(peer) + " " + (t ? Duration(t->cpu) : Untimed(r, name));
      if (t) {
        fastest = fastest ? std::min(*fastest, t->cpu) : t->cpu;
      }
    }
    if (mine && fastest) {
      double ratio = mine->cpu / *fastest;
      row.value = Ratio(ratio);
      // The exact ratio decides: 1.004 is shown as "1.00×" and still misses the goal.
      row.result = Met(ratio <= 1.0);
      ratios.push_back(ratio);
    } else {
      row.result = "not measured";
    }
    rows.push_back(row);
  }
  Row median{"1 one-shot", "median entry", "", "", "", "≤ 0.6× faster peer", "not measured"};
  if (!ratios.empty()) {
    std::sort(ratios.begin(), ratios.end());
    // With an even number of ratios this is the upper of the two middle ones: of four, the third
    // smallest.
    const double middle = ratios[ratios.size() / 2];
    median.value = Ratio(middle);
    median.result = Met(middle <= 0.6);
  }
  rows.push_back(median);
}

// Nanoseconds per character of an engine on one family at each length, as "5.1 / 4.9 / ...".
std::string PerChar(const Results& r, const std::string& engine, numora::bench::Family family) {
  std::string out;
  for (std::size_t length : numora::bench::kGrowthLengths) {
    std::string name = "Growth/" + engine + "/" + numora::bench::GrowthEntry(family, length).key;
    std::optional<Timing> t = Find(r, name);
    if (!out.empty()) {
      out += " / ";
    }
    // A length without a usable time still fills its place with the reason, so the figures stay
    // lined up with the lengths in the row's heading.
    out += (t && t->chars > 0) ? Significant(t->cpu / t->chars) : Untimed(r, name);
  }
  return out;
}

void Growth(const Results& r, std::vector<Row>& rows) {
  for (numora::bench::Family family : numora::bench::kFamilies) {
    Row row{"2 growth, ns per char at 100 / 1000 / 10000 / 32766",
            "`" + std::string(numora::bench::FamilyName(family)) + "`",
            "",
            "",
            "",
            "≤ 2× (32766 vs 1000)",
            ""};
    row.numora = PerChar(r, "Numora", family);
    row.others =
        "muparser " + PerChar(r, "muparser", family) + "; fparser " + PerChar(r, "fparser", family);
    // Only Numora's growth is judged; the peers' figures are shown beside it for comparison.
    auto at = [&](std::size_t length) {
      return Find(r, "Growth/Numora/" + numora::bench::GrowthEntry(family, length).key);
    };
    std::optional<Timing> small = at(1000), large = at(32766);
    if (small && large && small->chars > 0 && large->chars > 0) {
      // Dividing by the length first makes linear growth come out near 1. For example, 5,000 ns
      // for 1,000 characters is 5 per character, 229,362 ns for 32,766 is 7, and the ratio 1.40×
      // meets the goal. Growth with the square of the length would give about 33.
      double ratio = (large->cpu / large->chars) / (small->cpu / small->chars);
      row.value = Ratio(ratio);
      row.result = Met(ratio <= 2);
    } else {
      row.result = "not measured";
    }
    rows.push_back(row);
  }
}

// memory.tsv: one line per family, "name<TAB>peak kilobytes<TAB>exit status".
void Memory(const std::string& path, std::vector<Row>& rows) {
  std::ifstream in(path);
  std::string line;
  bool any = false;
  while (!path.empty() && std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string cell; std::getline(fields, cell, '\t');) {
      f.push_back(cell);
    }
    // Lines with fewer than three fields, blank ones included, are passed over before the fields
    // are indexed.
    if (f.size() < 3) {
      continue;
    }
    long kb = 0;
    std::from_chars(f[1].data(), f[1].data() + f[1].size(), kb);
    // The file counts in units of 1024 bytes, so 65,536 gives 64.0 MB, which misses the goal
    // because the limit itself is excluded.
    double mb = static_cast<double>(kb) / 1024;
    // Families whose name begins with "reference" are listed for comparison and have no goal.
    bool reference = f[0].rfind("reference", 0) == 0;
    rows.push_back({"3 peak memory", reference ? f[0] : "`" + f[0] + "` at 32766",
                    Fixed(mb, 1) + " MB", "exit status " + f[2], Fixed(mb, 1) + " MB",
                    reference ? "—" : "< 64 MB", reference ? "reference" : Met(mb < 64)});
    any = true;
  }
  // Without one usable line the table still shows the figure, as not measured.
  if (!any) {
    rows.push_back({"3 peak memory", "numora-eval", "", "", "", "< 64 MB", "not measured"});
  }
}

// Steps views: each family's longest entry parsed with its steps and its whole view written,
// beside an ordinary parse of it.
void Steps(const Results& r, std::vector<Row>& rows) {
  // The last length is taken as the longest, so kGrowthLengths must keep its greatest value at the
  // end.
  const std::size_t longest =
      numora::bench::kGrowthLengths[std::size(numora::bench::kGrowthLengths) - 1];
  for (numora::bench::Family family : numora::bench::kFamilies) {
    // The same key names the family's entry in the three benchmarks "Steps/", "Parse/" and
    // "StepsDialog/", which is what lets their results be set side by side.
    const std::string key = numora::bench::GrowthEntry(family, longest).key;
    Row row{"7 steps view",
            "`" + std::string(numora::bench::FamilyName(family)) + "` at " +
                std::to_string(longest) + ": parsed with steps, whole view written",
            "not measured",
            "",
            "",
            "< 1 s",
            "not measured"};
    const std::optional<Timing> steps = Find(r, "Steps/" + key);
    const std::optional<Timing> parse = Find(r, "Parse/" + key);
    if (parse) {
      row.others = "ordinary parse " + Duration(parse->cpu);
    }
    if (steps) {
      row.numora = Duration(steps->cpu);
      row.value = Duration(steps->cpu);
      // Times are in nanoseconds, so 1e9 is the goal of one second.
      row.result = Met(steps->cpu < 1e9);
    }
    rows.push_back(row);

    Row dialog{"7 steps dialog",
               "`" + std::string(numora::bench::FamilyName(family)) + "` at " +
                   std::to_string(longest) +
                   ": the window's peak memory with its Steps dialog open",
               "not measured",
               "",
               "",
               "< 256 MB",
               "not measured"};
    // A run that reported no "peak MB opened" has 0 here and leaves the row as not measured, where
    // 0 MB would pass for a goal met. Only the peak with the dialog open is judged; those before
    // it and after the copy are shown beside it.
    if (const std::optional<Timing> t = Find(r, "StepsDialog/" + key); t && t->peakOpenedMB > 0) {
      dialog.numora = Fixed(t->peakOpenedMB, 1) + " MB";
      dialog.others = "after the Enter, before the dialog " + Fixed(t->peakEnteredMB, 1) +
                      " MB; after Copy of the whole view " + Fixed(t->peakCopiedMB, 1) + " MB";
      dialog.value = dialog.numora;
      dialog.result = Met(t->peakOpenedMB < 256);
    }
    rows.push_back(dialog);
  }
}

// Figure 9: the engines over many distinct typical lines, in ns a line. Goal: at most 1.0 times
// fparser, aiming at 0.8 times.
void Typical(const Results& r, std::vector<Row>& rows) {
  // The time covers a whole pass over the lines, so it is divided by their number: 2,000,000 ns
  // over 1,000 lines gives 2,000, shown as "2.00 µs a line".
  auto perLine = [&](const std::string& engine) -> std::optional<double> {
    std::optional<Timing> t = Find(r, "Typical/" + engine);
    if (!t || t->lines <= 0) {
      return std::nullopt;
    }
    return t->cpu / t->lines;
  };
  auto shown = [](const std::optional<double>& ns) {
    return ns ? Duration(*ns) + " a line" : std::string("not measured");
  };
  std::optional<double> mine = perLine("Numora"), fp = perLine("fparser"), mu = perLine("muparser");
  std::optional<Timing> any = Find(r, "Typical/Numora");
  const std::string lines = any ? Fixed(any->lines, 0) : "?";
  Row row{"9 varied entries",
          lines +
              " distinct typical lines (seeded; 5 to 30 tokens, median 14), `Parse` vs fparser "
              "`Parse`+`Eval`",
          shown(mine),
          "fparser " + shown(fp) + ", muparser " + shown(mu),
          "",
          "≤ 1.0× fparser (aim 0.8×)",
          "not measured"};
  // muparser's time is shown but has no part in the goal, and a missing one does not hold up the
  // verdict.
  if (mine && fp) {
    row.value = Ratio(*mine / *fp);
    row.result = Met(*mine / *fp <= 1.0);
  }
  rows.push_back(row);
}

// counts.tsv: "engine<TAB>lines<TAB>instructions<TAB>branch misses<TAB>first-level cache
// misses<TAB>last-level cache misses", each a total over the lines, from callgrind.
void Counts(const std::string& path, std::vector<Row>& rows) {
  std::ifstream in(path);
  std::map<std::string, std::vector<double>> counts;
  std::string line;
  while (!path.empty() && std::getline(in, line)) {
    std::stringstream fields(line);
    std::string engine;
    std::getline(fields, engine, '\t');
    std::vector<double> f;
    for (std::string cell; std::getline(fields, cell, '\t');) {
      double v = 0;
      std::from_chars(cell.data(), cell.data() + cell.size(), v);
      f.push_back(v);
    }
    // The engine's name was read off before, so five numbers are left, beginning with the count of
    // lines. It must be positive because the other four are divided by it. A later line for the
    // same engine replaces the earlier one.
    if (f.size() == 5 && f[0] > 0) {
      counts[engine] = f;
    }
  }
  auto shown = [&](const std::string& engine) {
    auto it = counts.find(engine);
    if (it == counts.end()) {
      return std::string("not measured");
    }
    const std::vector<double>& f = it->second;
    // Rarer events get more decimals. Totals of 2,500,000, 3,000, 1,500 and 20 over 1,000 lines
    // read "2500 / 3.0 / 1.50 / 0.020".
    return Fixed(f[1] / f[0], 0) + " / " + Fixed(f[2] / f[0], 1) + " / " + Fixed(f[3] / f[0], 2) +
           " / " + Fixed(f[4] / f[0], 3);
  };
  // The count is tested before indexing because operator[] would insert an empty vector, which has
  // no element 0 to read.
  const std::string lines = counts.count("Numora") ? Fixed(counts["Numora"][0], 0) : "?";
  Row row{"9 varied entries",
          "per line over the first " + lines +
              " lines, under callgrind: instructions / branch misses / first-level / last-level "
              "cache misses",
          shown("Numora"),
          "fparser " + shown("fparser"),
          "",
          "—",
          counts.empty() ? "not measured" : "reference"};
  if (counts.count("Numora") && counts.count("fparser")) {
    // Both sides are taken per line, so the ratio holds even when the two engines were counted
    // over different numbers of lines.
    row.value = Ratio(counts["Numora"][1] / counts["Numora"][0] /
                      (counts["fparser"][1] / counts["fparser"][0])) +
                " the instructions";
  }
  rows.push_back(row);
}

// Adds one row comparing a benchmark with a base case, where `goal` is the greatest ratio allowed.
// `real` picks wall time over CPU time for both sides, so the two are measured alike.
void Pair(const Results& r, const std::string& figure, const std::string& item,
          const std::string& mineName, const std::string& baseName, const std::string& baseLabel,
          bool real, double goal, std::vector<Row>& rows) {
  Row row{figure, item, "", "", "", "≤ " + Fixed(goal, 1) + "×", ""};
  std::optional<Timing> mine = Find(r, mineName), base = Find(r, baseName);
  auto time = [&](const Timing& t) { return real ? t.real : t.cpu; };
  row.numora = mine ? Duration(time(*mine)) : "not measured";
  row.others = baseLabel + " " + (base ? Duration(time(*base)) : "not measured");
  if (mine && base) {
    double ratio = time(*mine) / time(*base);
    row.value = Ratio(ratio);
    row.result = Met(ratio <= goal);
  } else {
    row.result = "not measured";
  }
  rows.push_back(row);
}

// A wall time of its own against a fixed limit: the fastest repetition.
void WithinLimit(const Results& r, const std::string& figure, const std::string& item,
                 const std::string& name, double limitNs, std::vector<Row>& rows) {
  // The goal's text is made from the same number the result is tested against, so the two cannot
  // drift apart.
  Row row{figure, item, "", "—", "", "< " + Duration(limitNs), ""};
  if (std::optional<Timing> mine = Find(r, name)) {
    row.numora = Duration(mine->real);
    row.value = row.numora;
    row.result = Met(mine->real < limitNs);
  } else {
    row.numora = "not measured";
    row.result = "not measured";
  }
  rows.push_back(row);
}

// Start-up: the median time from launch to the window mapped and viewable, against the faster of
// the two calculators people use instead, and against a bare Qt window with one label.
void StartUp(const Results& r, const std::string& numora, std::vector<Row>& rows) {
  // Reads the runs directly and not through Find, because start-up needs the median wall time and
  // Find would turn a run away for its CPU time.
  auto median = [&](const std::string& name) -> std::optional<double> {
    auto it = r.runs.find("StartUp/" + name);
    if (it == r.runs.end() || it->second.medianReal <= 0) {
      return std::nullopt;
    }
    return it->second.medianReal;
  };
  auto shown = [](const std::optional<double>& t) {
    return t ? Duration(*t) : std::string("not measured");
  };
  // Seven is the length of "Numora " with its space, so "Numora with a full history" adds "(with a
  // full history)". A name other than plain "Numora" must begin with those seven characters.
  const std::string item = "launch to window mapped and viewable, median" +
                           (numora == "Numora" ? "" : " (" + numora.substr(7) + ")");
  std::optional<double> mine = median(numora);

  Row peers{"5 start-up", item + ", vs the faster peer", shown(mine),   "",
            "",           "≤ 0.5× faster peer",          "not measured"};
  std::optional<double> fastest;
  for (const char* peer : {"SpeedCrunch", "galculator"}) {
    std::optional<double> t = median(peer);
    peers.others += std::string(peers.others.empty() ? "" : ", ") + peer + " " + shown(t);
    if (t) {
      fastest = fastest ? std::min(*fastest, *t) : *t;
    }
  }
  // With 120 ms against peers at 400 ms and 300 ms, the faster peer gives 0.40×, which meets the
  // goal.
  if (mine && fastest) {
    peers.value = Ratio(*mine / *fastest);
    peers.result = Met(*mine / *fastest <= 0.5);
  }
  rows.push_back(peers);

  std::optional<double> label = median("bare Qt window with a label");
  // The labelled window is the base of the ratio, as it too has to set up fonts for its text; the
  // empty window's time is only shown.
  Row bare{"5 start-up",
           item + ", vs bare Qt window with one label",
           shown(mine),
           "bare window with one label " + shown(label) +
               " (empty: " + shown(median("bare Qt window")) + ")",
           "",
           "≤ 1.1×",
           "not measured"};
  if (mine && label) {
    bare.value = Ratio(*mine / *label);
    bare.result = Met(*mine / *label <= 1.1);
  }
  rows.push_back(bare);
}

void Notes(const Results& r) {
  bool first = true;
  for (const auto& [key, value] : r.context) {
    // Only checks whose text says "not timed" are listed, in the order of their names because the
    // map is sorted. The heading waits for the first of them, so it does not appear above an empty
    // list.
    if (key.rfind("check/", 0) != 0 || value.find("not timed") == std::string::npos) {
      continue;
    }
    if (first) {
      std::printf("\nNot timed (the check before timing):\n\n");
    }
    first = false;
    std::printf("- %s: %s\n", key.substr(6).c_str(), value.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> files;
  // Arguments are taken in pairs of option and path. A last option without a path is ignored, an
  // unknown one is stored but not read, and a repeated one keeps its last path.
  for (int i = 1; i + 1 < argc; i += 2) {
    files[argv[i]] = argv[i + 1];
  }
  // Indexing the map with an option that was not given yields an empty path, which Load and the
  // readers of the tab-separated files take as no file.
  Results engine = Load(files["--engine"]);
  Results window = Load(files["--window"]);
  Results startup = Load(files["--startup"]);
  Results steps = Load(files["--steps"]);

  // The rows are printed in the order they are added, so the order of these calls is the order of
  // the table.
  std::vector<Row> rows;
  OneShot(engine, rows);
  Typical(engine, rows);
  Counts(files["--counts"], rows);
  Growth(engine, rows);
  Memory(files["--memory"], rows);
  Pair(window, "4 window, Enter", "`(3+2)*5`, 10000 earlier reports vs empty history",
       "Window/Enter/10000 earlier reports", "Window/Enter/empty history", "empty history", false,
       2.0, rows);
  Pair(window, "4 window, Enter", "`(3+2)*5`, full saved history vs empty history",
       "Window/Enter/full saved history", "Window/Enter/empty history", "empty history", false, 2.0,
       rows);
  // The first of each pair must match the benchmark's name exactly, since it completes the lookup;
  // the second is only wording for the table.
  for (const auto& [pasted, label] :
       {std::pair<std::string, std::string>{"10000000-character line",
                                            "a line of 10,000,000 characters"},
        std::pair<std::string, std::string>{"2500000 lines of 1+2", "2,500,000 lines of `1+2`"},
        std::pair<std::string, std::string>{"100000 wrapped lines",
                                            "100,000 varied lines of some 100 characters"}}) {
    WithinLimit(window, "8 window, paste", "Ctrl+V of " + label + " into the input box",
                "Window/Paste/" + pasted, 1e9, rows);
    WithinLimit(window, "8 window, paste", "Enter after it", "Window/Enter after paste/" + pasted,
                1e9, rows);
  }
  StartUp(startup, "Numora", rows);
  StartUp(startup, "Numora with a full history", rows);
  // Unlike the other figures, the Steps rows are left out altogether when their file was not
  // loaded.
  if (steps.loaded) {
    Steps(steps, rows);
  }

  std::printf("| Figure | Case | Numora | Others | Figure value | Goal | Result |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const Row& row : rows) {
    std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", row.figure.c_str(), row.item.c_str(),
                row.numora.c_str(), row.others.c_str(), row.value.c_str(), row.goal.c_str(),
                row.result.c_str());
  }
  Notes(engine);
  if (engine.loaded) {
    std::printf(
        "\nMachine: %s CPUs; times are the fastest repetition's CPU time (start-up: median wall "
        "time).\n",
        engine.context.count("num_cpus") ? engine.context["num_cpus"].c_str() : "?");
  }
  // Missed or unmeasured goals show only in the table; the exit status does not tell of them.
  return 0;
}
