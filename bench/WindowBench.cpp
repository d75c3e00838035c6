// The Enter key of the calculator's window, offscreen: from the key event to the report standing
// (and painted) on top of the output box, with an empty output box and with a long history. And
// a paste of ten million characters into the input box, one line or many, and the Enter after it.
// Then the two ways a full history could be saved: a record added to the end of the file, or the
// whole file written anew.

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/Fastest.h"
#include "bench/FullHistory.h"
#include "window/FormNumora.h"
#include "window/History.h"
#include "window/TextBox.h"

namespace {

constexpr std::u16string_view kEntry = u"(3+2)*5";
constexpr const char* kReportFirstLine = "(3 + 2)*5";

// Entries typed to build a history: results and error reports, short and longer.
constexpr std::u16string_view kHistoryEntries[] = {
    u"(3+2)*5", u"2+3*4", u"sin(30)+1", u"1+2*3-4/5+6^2", u"2*(3", u"8/0", u"(1.5+2)*3-4/8+2^3",
};

// A shown calculator window and its input and output boxes.
struct Window {
  std::unique_ptr<numora::FormNumora> form;
  numora::TextBox* input = nullptr;
  numora::TextBox* output = nullptr;
};

// Types an entry as the user does: the text in the input box with the caret at its end, then
// Enter pressed and released.
void Type(Window& w, std::u16string_view entry) {
  w.input->SetText(entry);
  w.input->Select(static_cast<int>(entry.size()), 0);
  QTest::keyClick(w.input, Qt::Key_Return);
}

// A window with `reports` earlier reports in its output box, made by typing entries into it; it
// saves no history, unless it is given a folder to keep it in.
std::unique_ptr<Window> OpenWindow(int reports, const QString& historyFolder = {}) {
  auto w = std::make_unique<Window>();
  w->form = std::make_unique<numora::FormNumora>(
      numora::FormNumora::Options{historyFolder.isEmpty(), historyFolder});
  w->form->show();
  if (!QTest::qWaitForWindowExposed(w->form.get())) {
    return nullptr;
  }
  // The saved history comes into the output box a part at a time.
  if (!QTest::qWaitFor([&w] { return w->form->historyInPlace(); }, 60000)) {
    return nullptr;
  }
  w->input = w->form->findChild<numora::TextBox*>(QStringLiteral("TextInput"));
  w->output = w->form->findChild<numora::TextBox*>(QStringLiteral("TextOutput"));
  if (w->input == nullptr || w->output == nullptr) {
    return nullptr;
  }
  for (int i = 0; i < reports; ++i) {
    Type(*w, kHistoryEntries[static_cast<std::size_t>(i) % std::size(kHistoryEntries)]);
  }
  QApplication::processEvents();
  return w;
}

// Each iteration: the entry is put into the input box, then Enter is timed up to the report in
// the output box and the repaint that follows it. Between iterations the new report is taken
// off again, so the history keeps its length; in a window that saves its history the reports
// stay instead, as taking one off is an edit of the user's, which is saved whole (a few hundred
// reports are nothing beside 16 Mi characters).
void TimeEnter(benchmark::State& state, Window* w) {
  if (w == nullptr) {
    state.SkipWithError("the window or its input and output boxes were not found");
    return;
  }
  QTextDocument* document = w->output->document();
  const int before = document->characterCount();
  for (auto _ : state) {
    state.PauseTiming();
    w->input->SetText(kEntry);
    w->input->Select(static_cast<int>(kEntry.size()), 0);
    QApplication::processEvents();
    state.ResumeTiming();

    QTest::keyClick(w->input, Qt::Key_Return);
    QApplication::processEvents();

    state.PauseTiming();
    if (document->firstBlock().text() != QLatin1String(kReportFirstLine)) {
      state.SkipWithError("the report did not stand on top of the output box");
      break;
    }
    if (w->form->historyPath().isEmpty()) {
      QTextCursor cursor(document);
      cursor.setPosition(document->characterCount() - before, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
    }
    state.ResumeTiming();
  }
  state.counters["output lines"] = static_cast<double>(document->blockCount());
}

// The pasted texts: one line of ten million characters, far over the longest entry, and ten
// million characters of short lines, each an entry.
constexpr qsizetype kPasted = 10'000'000;

QString OneLongLine() {
  return QString(kPasted, u'1');
}

QString ShortLines() {
  QString text;
  text.reserve(kPasted);
  while (text.size() < kPasted) {
    text += QStringLiteral("1+2\n");
  }
  return text;
}

// 100,000 varied lines, each an entry of numbers, names, blanks and operators some 100 characters
// long, so that each wraps in the input box and its report in the output box.
QString WrappedLines() {
  constexpr const char* kOperators[] = {"+", "-", "*", "/", "^", " + ", " - ", " * ", ")*(", "+-"};
  constexpr const char* kNames[] = {"pi", "e", "ans", "sin(1)"};
  QString text;
  unsigned seed = 12345;
  const auto next = [&seed] { return (seed = seed * 1103515245U + 12345U) >> 16; };
  for (int line = 0; line < 100'000; ++line) {
    text += u'(';
    while (true) {
      const unsigned kind = next() % 8;
      if (kind == 0) {
        text += QLatin1String(kNames[next() % 4]);
      } else {
        text += QString::number(next() % 1000000U + 1U);
        if (kind < 3) {
          text += u'.' + QString::number(next() % 10000U);
        }
        if (kind == 3) {
          text += QStringLiteral("E-") + QString::number(next() % 20U);
        }
      }
      if (text.size() - text.lastIndexOf(u'\n') > 100) {
        break;
      }
      text += QLatin1String(kOperators[next() % 10]);
    }
    text += QStringLiteral(")\n");
  }
  return text;
}

// Empties both boxes, outside the timing.
void Clear(Window& w) {
  w.input->SetText(u"");
  w.output->SetText(u"");
  QApplication::processEvents();
}

// Each iteration times Ctrl+V into the empty input box, with the clipboard holding `text`, and
// the repaint after it.
void TimePaste(benchmark::State& state, Window* w, QString text) {
  if (w == nullptr) {
    state.SkipWithError("the window or its input and output boxes were not found");
    return;
  }
  QGuiApplication::clipboard()->setText(text);
  // The box reads each line break as CR LF.
  const auto length = static_cast<std::size_t>(text.size() + text.count(u'\n'));
  for (auto _ : state) {
    state.PauseTiming();
    Clear(*w);
    state.ResumeTiming();
    QTest::keyClick(w->input, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
  }
  if (w->input->Text().size() != length) {
    state.SkipWithError("the paste did not arrive whole");
  }
}

// Each iteration pastes `text` outside the timing, then times Enter up to the reports on top of
// the output box and the repaint after it.
void TimeEnterAfterPaste(benchmark::State& state, Window* w, QString text) {
  if (w == nullptr) {
    state.SkipWithError("the window or its input and output boxes were not found");
    return;
  }
  QGuiApplication::clipboard()->setText(text);
  for (auto _ : state) {
    state.PauseTiming();
    Clear(*w);
    QTest::keyClick(w->input, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    state.ResumeTiming();
    QTest::keyClick(w->input, Qt::Key_Return);
    QApplication::processEvents();
  }
  state.counters["output characters"] = static_cast<double>(w->output->Text().size());
}

// A saver holding a full history; each iteration saves one more report, either as a record on
// the end of the file (`whole` false: a file written whole now and then, when the records added
// pass a mebibyte, is part of the cost) or as a whole new file that replaces the old one.
void TimeSave(benchmark::State& state, bool whole) {
  QTemporaryDir folder;
  numora::HistorySaver saver(QDir(folder.path()).filePath(QStringLiteral("history")));
  QString output = numora::bench::FullOutput();
  saver.Begin(0);
  saver.Replace(output);
  saver.Wait();
  const QString report = QStringLiteral("(3 + 2)*5\n 25\n\n");
  for (auto _ : state) {
    if (whole) {
      output.prepend(report);
      numora::KeepNewest(output);
      saver.Replace(output);
    } else {
      saver.Prepend(report);
    }
    saver.Keep(QStringLiteral("(3+2)*5"));
    saver.Wait();
  }
}

// The whole text of a full output box, as a whole-file save of every Enter would need it from the
// window's thread.
void TimeOutputText(benchmark::State& state, Window* w) {
  if (w == nullptr) {
    state.SkipWithError("the window or its input and output boxes were not found");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(w->output->Text());
  }
}

// The longest the window's event loop stands still while an edit of the user's in a full output
// box is saved. Each iteration types a character on top of the box, then runs the event loop for
// a second and a half (the save starts once the box has been left alone for a second), a timer
// of 0 ms noting the longest time between two of its turns; that time is the iteration's.
void TimeEditedSave(benchmark::State& state, Window* w) {
  if (w == nullptr || w->form->historyPath().isEmpty()) {
    state.SkipWithError("the window or its output box was not found");
    return;
  }
  w->output->setFocus();
  for (auto _ : state) {
    QTest::keySequence(w->output, QKeySequence(QKeySequence::MoveToStartOfDocument));
    QTest::keyClick(w->output, Qt::Key_X);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QEventLoop loop;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      longest = std::max(longest, now - last);
      last = now;
      if (now > 1'500'000'000) {
        loop.quit();
      }
    });
    probe.start();
    loop.exec();
    state.SetIterationTime(static_cast<double>(longest) / 1e9);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  QApplication app(argc, argv);
  std::unique_ptr<Window> empty = OpenWindow(0);
  std::unique_ptr<Window> full = OpenWindow(10000);
  if (empty != nullptr) {
    empty->output->SetText(u"");
  }
  numora::bench::ReportFastest(
      benchmark::RegisterBenchmark("Window/Enter/empty history", TimeEnter, empty.get()))
      ->Unit(benchmark::kMicrosecond);
  numora::bench::ReportFastest(
      benchmark::RegisterBenchmark("Window/Enter/10000 earlier reports", TimeEnter, full.get()))
      ->Unit(benchmark::kMicrosecond);
  QTemporaryDir historyFolder;
  numora::bench::WriteFullHistory(historyFolder.path());
  std::unique_ptr<Window> saved = OpenWindow(0, historyFolder.path());
  numora::bench::ReportFastest(
      benchmark::RegisterBenchmark("Window/Enter/full saved history", TimeEnter, saved.get()))
      ->Unit(benchmark::kMicrosecond);
  numora::bench::ReportFastest(
      benchmark::RegisterBenchmark("History/Save/a record on the end", TimeSave, false))
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
  numora::bench::ReportFastest(
      benchmark::RegisterBenchmark("History/Save/the whole file", TimeSave, true))
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
  numora::bench::ReportFastest(benchmark::RegisterBenchmark("History/Text of a full output box",
                                                            TimeOutputText, saved.get()))
      ->Unit(benchmark::kMicrosecond);
  numora::bench::ReportFastest(
      benchmark::RegisterBenchmark("History/Save after an edit/longest pause", TimeEditedSave,
                                   saved.get()))
      ->Unit(benchmark::kMicrosecond)
      ->UseManualTime()
      ->Iterations(3);
  std::unique_ptr<Window> pasteInto = OpenWindow(0);
  for (const auto& [name, text] : {std::pair{"10000000-character line", OneLongLine()},
                                   std::pair{"2500000 lines of 1+2", ShortLines()},
                                   std::pair{"100000 wrapped lines", WrappedLines()}}) {
    numora::bench::ReportFastest(
        benchmark::RegisterBenchmark((std::string("Window/Paste/") + name).c_str(), TimePaste,
                                     pasteInto.get(), text))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    numora::bench::ReportFastest(
        benchmark::RegisterBenchmark((std::string("Window/Enter after paste/") + name).c_str(),
                                     TimeEnterAfterPaste, pasteInto.get(), text))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
