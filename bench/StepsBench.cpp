// Steps views of the longest entries: what parsing an entry with its steps recorded and writing
// its whole view costs, beside an ordinary parse of the same entry.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "bench/Entries.h"
#include "bench/Fastest.h"
#include "engine/MathParser.h"

namespace {

// The entries are plain ASCII.
std::u16string Widen(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// Takes in each line of the view as it is written, and counts its characters and line end.
class CountingSink final : public numora::StepsSink {
 public:
  void Line(numora::StepsLine, std::u16string_view text) override { chars += text.size() + 1; }
  std::size_t chars = 0;
};

// One entry parsed with its steps and its whole view written, by a parser that lives as long as
// the window or the command-line run does.
void TimeSteps(benchmark::State& state, const std::u16string& entry) {
  numora::MathParser parser;
  numora::StepsView steps;
  std::size_t chars = 0;
  for (auto _ : state) {
    parser.ParseWithSteps(entry, steps);
    CountingSink sink;
    steps.Write(sink);
    chars = sink.chars;
    benchmark::DoNotOptimize(chars);
  }
  // A count that can be 0 is left out: its spread across repetitions would be written as NaN,
  // which is no JSON.
  state.counters["view chars"] = static_cast<double>(chars);
}

// The same entry parsed the ordinary way.
void TimeParse(benchmark::State& state, const std::u16string& entry) {
  numora::MathParser parser;
  for (auto _ : state) {
    const numora::Outcome& outcome = parser.Parse(entry);
    benchmark::DoNotOptimize(outcome.value);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  const std::size_t longest =
      numora::bench::kGrowthLengths[std::size(numora::bench::kGrowthLengths) - 1];
  for (numora::bench::Family family : numora::bench::kFamilies) {
    const numora::bench::Entry entry = numora::bench::GrowthEntry(family, longest);
    const std::u16string text = Widen(entry.text);
    numora::bench::ReportFastest(
        benchmark::RegisterBenchmark(("Steps/" + entry.key).c_str(),
                                     [text](benchmark::State& state) { TimeSteps(state, text); }))
        ->Unit(benchmark::kMillisecond);
    numora::bench::ReportFastest(
        benchmark::RegisterBenchmark(("Parse/" + entry.key).c_str(),
                                     [text](benchmark::State& state) { TimeParse(state, text); }))
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
