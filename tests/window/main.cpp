#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// Writes `text` into a file of /proc/self, for the mappings of a new user namespace.
bool WriteProcFile(const char* name, const std::string& text) {
  FILE* file = std::fopen(name, "w");
  if (file == nullptr) {
    return false;
  }
  const bool written = std::fputs(text.c_str(), file) >= 0;
  return std::fclose(file) == 0 && written;
}

// A file system of 64 KiB on `folder`, seen by this process alone: a tmpfs mounted in a mount
// namespace of its own, as root or else in a user namespace of its own. Needs a process with one
// thread, before Qt starts any.
bool MountSmallFileSystem(const char* folder) {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
        !WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/uid_map",
                       std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !WriteProcFile("/proc/self/gid_map",
                       std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
      return false;
    }
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("tmpfs", folder, "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
}

// A history test that fills a file system runs in a child process, which
// NUMORA_TEST_SMALL_FILE_SYSTEM tells where its folder is and how it fills: "tmpfs:FOLDER" mounts
// a small file system there (exit status 77 when this system lets it mount none), "limit:FOLDER"
// is filled by a limit on the size of the files the process writes, and writing past it fails
// with EFBIG instead of a signal.
int PrepareSmallFileSystem() {
  const char* const setting = std::getenv("NUMORA_TEST_SMALL_FILE_SYSTEM");
  if (setting == nullptr) {
    return 0;
  }
  if (std::strncmp(setting, "tmpfs:", 6) == 0) {
    if (!MountSmallFileSystem(setting + 6)) {
      std::perror("numora-window-tests: cannot mount a small file system");
      return 77;
    }
  } else if (std::strncmp(setting, "limit:", 6) == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
  } else {
    std::fputs(
        "numora-window-tests: NUMORA_TEST_SMALL_FILE_SYSTEM is tmpfs:FOLDER or limit:FOLDER\n",
        stderr);
    return 2;
  }
  return 0;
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
  if (const int status = PrepareSmallFileSystem(); status != 0) {
    return status;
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
