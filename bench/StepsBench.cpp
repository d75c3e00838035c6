// Steps views of the longest entries: what parsing an entry with its steps recorded and writing
// its whole view costs, beside an ordinary parse of the same entry; and the peak memory of the
// window's Steps dialog on each, opened and then copied from, each in a process of its own.
//
// numora-steps-bench --dialog KEY: opens the window offscreen, evaluates the longest entry of the
// family KEY and prints the peak resident memory in kilobytes, opens its Steps dialog and prints
// the peak again, then selects the whole view, copies it and prints the peak and the length
// copied.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/Entries.h"
#include "bench/Fastest.h"
#include "engine/MathParser.h"

#ifdef NUMORA_STEPS_DIALOG
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

#include "window/FormNumora.h"
#include "window/StepsDialog.h"
#include "window/TextBox.h"
#endif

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

#ifdef NUMORA_STEPS_DIALOG
long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The child's part: the dialog of one entry, its peak memory opened and after a copy of it all.
int DialogPeak(int argc, char** argv, const std::u16string& entry) {
  QApplication app(argc, argv);
  numora::FormNumora form(numora::FormNumora::Options{true, {}});
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) {
    return 1;
  }
  auto* input = form.findChild<numora::TextBox*>(QStringLiteral("TextInput"));
  input->SetText(entry);
  input->Select(static_cast<int>(entry.size()), 0);
  QTest::keyClick(input, Qt::Key_Return);
  QApplication::processEvents();
  std::printf("%ld\n", PeakKilobytes());
  QTest::keyClick(input, Qt::Key_E, Qt::ControlModifier);
  auto* dialog = form.findChild<numora::StepsDialog*>();
  if (dialog == nullptr || !QTest::qWaitForWindowExposed(dialog)) {
    return 1;
  }
  auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("StepsText"));
  text->moveCursor(QTextCursor::End);
  QApplication::processEvents();
  std::printf("%ld\n", PeakKilobytes());
  QTest::keySequence(text, QKeySequence::SelectAll);
  QTest::keySequence(text, QKeySequence::Copy);
  QApplication::processEvents();
  std::printf("%ld %lld\n", PeakKilobytes(),
              static_cast<long long>(QGuiApplication::clipboard()->text().size()));
  return 0;
}

// Runs the child for one family and reports its peaks, in megabytes, and the length copied.
void MeasureDialog(benchmark::State& state, const std::string& program, const std::string& key) {
  const std::string command = "QT_QPA_PLATFORM=offscreen '" + program + "' --dialog '" + key + "'";
  long entered = 0;
  long opened = 0;
  long copied = 0;
  long long length = 0;
  for (auto _ : state) {
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr ||
        std::fscanf(child, "%ld %ld %ld %lld", &entered, &opened, &copied, &length) != 4) {
      if (child != nullptr) {
        pclose(child);
      }
      state.SkipWithError("the dialog could not be measured");
      return;
    }
    pclose(child);
  }
  state.counters["peak MB entered"] = static_cast<double>(entered) / 1024;
  state.counters["peak MB opened"] = static_cast<double>(opened) / 1024;
  state.counters["peak MB copied"] = static_cast<double>(copied) / 1024;
  state.counters["copied chars"] = static_cast<double>(length);
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef NUMORA_STEPS_DIALOG
  const std::size_t longestLength =
      numora::bench::kGrowthLengths[std::size(numora::bench::kGrowthLengths) - 1];
  if (argc == 3 && std::strcmp(argv[1], "--dialog") == 0) {
    for (numora::bench::Family family : numora::bench::kFamilies) {
      const numora::bench::Entry entry = numora::bench::GrowthEntry(family, longestLength);
      if (entry.key == argv[2]) {
        return DialogPeak(argc, argv, Widen(entry.text));
      }
    }
    return 2;
  }
  const std::string program = argv[0];
#endif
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
#ifdef NUMORA_STEPS_DIALOG
    numora::bench::ReportFastest(benchmark::RegisterBenchmark(("StepsDialog/" + entry.key).c_str(),
                                                              MeasureDialog, program, entry.key))
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
#endif
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
