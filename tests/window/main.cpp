#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>

#include "window/FormNumora.h"

namespace {

// `numora-window-tests --enter-and-wait ENTRY`: a window as the program opens it, with the
// program's data location, that evaluates ENTRY with real keys, says "entered" on standard output
// and runs on until it is killed. The history tests start it as a child process.
int EnterAndWait(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Numora"));
  numora::FormNumora form;
  form.show();
  if (!QTest::qWaitForWindowActive(&form)) {
    return 1;
  }
  auto* input = form.findChild<numora::TextBox*>(QStringLiteral("TextInput"));
  QTest::keyClicks(input, QString::fromLocal8Bit(argv[2]));
  QTest::keyClick(input, Qt::Key_Return);
  std::fputs("entered\n", stdout);
  std::fflush(stdout);
  return QApplication::exec();
}

}  // namespace

// The window tests drive real widgets; without a display they run on Qt's offscreen platform.
// Every run has data, settings and run-time folders of its own, so that no test reads or writes
// the user's history or another run's, and runs side by side share nothing; the offscreen
// platform's clipboard is the process's own.
int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (argc == 3 && std::strcmp(argv[1], "--enter-and-wait") == 0) {
    return EnterAndWait(argc, argv);
  }
  QTemporaryDir scratch;
  if (!scratch.isValid()) {
    std::fputs("numora-window-tests: cannot make a temporary folder\n", stderr);
    return 1;
  }
  for (const char* const variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
    const QString folder = scratch.filePath(QString::fromLatin1(variable));
    // The run-time folder must be the user's alone.
    if (!QDir().mkdir(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
      std::fputs("numora-window-tests: cannot make a temporary folder\n", stderr);
      return 1;
    }
    qputenv(variable, QFile::encodeName(folder));
  }
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
