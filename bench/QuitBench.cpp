// Quitting the calculator: from Ctrl+Q, or the window being closed, to the end of the process,
// in each state a user can leave the window in: just opened, after a paste of 100,000 lines and
// its Enter (with and without a history), with a result copied to the clipboard, with a full
// history, right after an edit of the full output box, and with a save under way. Each run is a
// child process of its own, which brings the window into the state with real key events, notes the
// time and quits; the time ends when the parent sees the child gone. The platform is the one of the
// environment (offscreen unless told otherwise; bench/run also runs it on Xvfb, where the clipboard
// is the X server's).

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/Fastest.h"
#include "bench/FullHistory.h"
#include "window/FormNumora.h"
#include "window/TextBox.h"

namespace {

enum class State { kFresh, kPasted, kPastedPrivate, kCopied, kFullHistory, kEdited, kSaving };
enum class Way { kCtrlQ, kClose };

struct Case {
  State state;
  Way way;
};

std::int64_t Now() {
  timespec at{};
  clock_gettime(CLOCK_MONOTONIC, &at);
  return static_cast<std::int64_t>(at.tv_sec) * 1'000'000'000 + at.tv_nsec;
}

// 100,000 lines of entries, each different.
QString HundredThousandLines() {
  QString text;
  for (int i = 0; i < 100'000; ++i) {
    text += QStringLiteral("%1*%2+%3\n").arg(i).arg(i % 97).arg(i % 13);
  }
  return text;
}

// In the child: the window is brought into the state, the time is written to `fd`, and the
// window is quit as the case says. Returns the process's exit status.
int Child(const Case& c, int fd) {
  int argc = 1;
  char name[] = "numora-quit-bench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QTemporaryDir folder;
  if (c.state == State::kFullHistory || c.state == State::kEdited || c.state == State::kSaving) {
    numora::bench::WriteFullHistory(folder.path());
  }
  const bool privateMode = c.state == State::kPastedPrivate;
  numora::FormNumora form(numora::FormNumora::Options{privateMode, folder.path()});
  form.show();
  // Ctrl+Q reaches the window's shortcut only while the window is active; with no window manager
  // (a bare Xvfb server) it is made active here.
  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form) ||
      !QTest::qWaitFor([&form] { return form.historyInPlace(); }, 60000)) {
    return 2;
  }
  auto* input = form.findChild<numora::TextBox*>(QStringLiteral("TextInput"));
  auto* output = form.findChild<numora::TextBox*>(QStringLiteral("TextOutput"));
  QTimer::singleShot(0, &form, [&] {
    input->setFocus();
    switch (c.state) {
      case State::kFresh:
      case State::kFullHistory:
        break;
      case State::kPasted:
      case State::kPastedPrivate:
        QGuiApplication::clipboard()->setText(HundredThousandLines());
        QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(input, Qt::Key_Return);
        break;
      case State::kCopied:
        QTest::keyClicks(input, QStringLiteral("2^0.5"));
        QTest::keyClick(input, Qt::Key_Return);
        QTest::keyClick(input, Qt::Key_R, Qt::ControlModifier);
        break;
      case State::kEdited:
        // The quit comes before the edit is saved: the close saves it.
        output->setFocus();
        QTest::keyClicks(output, QStringLiteral("note "));
        break;
      case State::kSaving:
        // The edit is saved a second after it, and the history written whole once it is; the
        // quit comes while that is under way.
        output->setFocus();
        QTest::keyClicks(output, QStringLiteral("note "));
        input->setFocus();
        QTest::keyClicks(input, QStringLiteral("1+1"));
        QTest::keyClick(input, Qt::Key_Return);
        break;
    }
    QTest::qWait(c.state == State::kSaving ? 1100 : 300);
    const std::int64_t at = Now();
    if (write(fd, &at, sizeof at) != static_cast<ssize_t>(sizeof at)) {
      std::_Exit(3);
    }
    if (c.way == Way::kCtrlQ) {
      QTest::keyClick(input, Qt::Key_Q, Qt::ControlModifier);
    } else {
      form.close();
    }
  });
  return QApplication::exec();
}

// One run: the child's time from its quit to the parent's seeing it gone, in seconds; negative
// when the child failed.
double OneRun(const Case& c) {
  int fds[2];
  if (pipe(fds) != 0) {
    return -1;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::exit(Child(c, fds[1]));
  }
  close(fds[1]);
  std::int64_t at = 0;
  const bool noted = read(fds[0], &at, sizeof at) == static_cast<ssize_t>(sizeof at);
  close(fds[0]);
  // A child that has not ended 30 s after its quit is ended and counts as failed.
  int status = 0;
  std::int64_t gone = 0;
  for (;;) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    gone = Now();
    if (ended == child) {
      break;
    }
    if (ended < 0 && errno != EINTR) {
      return -1;
    }
    if (gone - at > 30'000'000'000) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    usleep(200);
  }
  if (!noted || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return static_cast<double>(gone - at) / 1e9;
}

void TimeQuit(benchmark::State& state, Case c) {
  for (auto _ : state) {
    const double seconds = OneRun(c);
    if (seconds < 0) {
      state.SkipWithError("the child window failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::pair<const char*, State> states[] = {
      {"just opened", State::kFresh},
      {"after a 100000-line paste", State::kPasted},
      {"after a 100000-line paste, private", State::kPastedPrivate},
      {"with a copied result", State::kCopied},
      {"with a full history", State::kFullHistory},
      {"right after an edit", State::kEdited},
      {"while a save is under way", State::kSaving},
  };
  for (const auto& [stateName, state] : states) {
    for (const auto& [wayName, way] :
         {std::pair{"Ctrl+Q", Way::kCtrlQ}, std::pair{"closed", Way::kClose}}) {
      const std::string name = std::string("Quit/") + wayName + "/" + stateName;
      numora::bench::ReportFastest(
          benchmark::RegisterBenchmark(name.c_str(), TimeQuit, Case{state, way}))
          ->ComputeStatistics(
              "max",
              [](const std::vector<double>& times) {
                return times.empty() ? 0 : *std::max_element(times.begin(), times.end());
              })
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
