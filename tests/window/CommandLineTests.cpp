#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace numora::test {
namespace {

// What the numora program wrote and how it ended.
struct Ran {
  std::string out;
  std::string err;
  int status = -1;  // the exit status, or 128 + the signal that ended it
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ScratchFile(const char* what) {
  std::string path = ::testing::TempDir() + "numora-" + what + "-XXXXXX";
  const int fd = ::mkstemp(path.data());
  EXPECT_GE(fd, 0) << "cannot create " << path;
  ::close(fd);
  return path;
}

// Runs the built program with `args` in the test's environment without any display or Qt
// platform set, plus `extra` ("NAME=value"); standard output goes to `outPath`, or to a scratch
// file when none is given.
Ran RunNumora(const std::vector<std::string>& args, const std::vector<std::string>& extra,
              std::string outPath = {}) {
  const std::string errPath = ScratchFile("err");
  const bool scratchOut = outPath.empty();
  if (scratchOut) {
    outPath = ScratchFile("out");
  }
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry = *e;
    if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
        !entry.starts_with("QT_QPA_PLATFORM=")) {
      env.emplace_back(entry);
    }
  }
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<std::string> words{NUMORA_PROGRAM};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  for (std::string& entry : env) {
    envp.push_back(entry.data());
  }
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_TRUNC, 0);
  Ran ran;
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, NUMORA_PROGRAM, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << "cannot start " << NUMORA_PROGRAM;
  if (spawned == 0) {
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    ran.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  if (scratchOut) {
    ran.out = ReadFile(outPath);
    ::unlink(outPath.c_str());
  }
  ran.err = ReadFile(errPath);
  ::unlink(errPath.c_str());
  return ran;
}

// One command line of numora, run with no display, and what it must give.
struct CommandRow {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> env;
  int status;
  std::vector<std::string> out;  // pieces standard output holds; empty: it stays empty
  std::vector<std::string> err;  // pieces standard error holds, on one line when `oneLine`
  bool oneLine = false;
};

void PrintTo(const CommandRow& row, std::ostream* os) {
  *os << "numora";
  for (const std::string& arg : row.args) {
    *os << ' ' << arg;
  }
}

class CommandLineTest : public ::testing::TestWithParam<CommandRow> {};

// --help and --version answer without a display; anything neither numora nor Qt takes is a usage
// error; with no display to open the program says so in one line instead of aborting.
TEST_P(CommandLineTest, AnswersWithoutADisplay) {
  const CommandRow& row = GetParam();
  const Ran ran = RunNumora(row.args, row.env);
  EXPECT_EQ(ran.status, row.status) << "standard error: " << ran.err;
  if (row.out.empty()) {
    EXPECT_EQ(ran.out, "");
  }
  for (const std::string& piece : row.out) {
    EXPECT_NE(ran.out.find(piece), std::string::npos) << piece << " is not in\n" << ran.out;
  }
  if (row.err.empty()) {
    EXPECT_EQ(ran.err, "");
  }
  for (const std::string& piece : row.err) {
    EXPECT_NE(ran.err.find(piece), std::string::npos) << piece << " is not in\n" << ran.err;
  }
  if (row.oneLine) {
    EXPECT_EQ(ran.err.find('\n'), ran.err.size() - 1) << ran.err;
  }
}

const std::vector<std::string> kHelp = {"Usage: numora", "--help", "--version", "-platform",
                                        "QT_QPA_PLATFORM=offscreen"};
const std::vector<std::string> kUsage = {"Usage: numora [--help] [--version] [Qt options]\n"};
const std::vector<std::string> kNoDisplay = {"numora: no display", "DISPLAY", "WAYLAND_DISPLAY",
                                             "QT_QPA_PLATFORM=offscreen"};

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        CommandRow{"Help", {"--help"}, {}, 0, kHelp, {}},
        CommandRow{"ShortHelp", {"-h"}, {}, 0, kHelp, {}},
        CommandRow{"HelpAfterAQtOption", {"-style", "fusion", "--help"}, {}, 0, kHelp, {}},
        CommandRow{"Version", {"--version"}, {}, 0, {"numora " NUMORA_VERSION "\n"}, {}},
        CommandRow{"UnknownOption", {"--bogus"}, {}, 2, {}, {"\"--bogus\"", kUsage[0]}},
        CommandRow{"ValueOnAFlag", {"-reverse=1"}, {}, 2, {}, {"\"-reverse=1\"", kUsage[0]}},
        CommandRow{"StrayArgument", {"1+2"}, {}, 2, {}, {"\"1+2\"", kUsage[0]}},
        CommandRow{"QtOptionWithoutItsValue", {"-style"}, {}, 2, {}, {"\"-style\"", kUsage[0]}},
        CommandRow{"NoDisplay", {}, {}, 1, {}, kNoDisplay, true},
        CommandRow{
            "NoDisplayForTheChosenPlatform", {"-platform", "xcb"}, {}, 1, {}, kNoDisplay, true},
        // A display is named but no server answers there.
        CommandRow{
            "DisplayNotThere", {}, {"DISPLAY=:97"}, 1, {}, {"\":97\"", kNoDisplay[3]}, true}),
    [](const ::testing::TestParamInfo<CommandRow>& info) { return std::string(info.param.name); });

// Help and version text that cannot be written is a failure, not a success.
TEST(CommandLine, UnwritableHelpIsAFailure) {
  for (const char* option : {"--help", "--version"}) {
    const Ran ran = RunNumora({option}, {}, "/dev/full");
    EXPECT_EQ(ran.status, 2) << option;
    EXPECT_NE(ran.err.find("numora: standard output could not be written"), std::string::npos)
        << option << ": " << ran.err;
  }
}

}  // namespace
}  // namespace numora::test
