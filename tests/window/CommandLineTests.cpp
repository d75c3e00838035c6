#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/Support.h"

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

// Where the program's standard output goes: a scratch file that is read back, a file named by
// `path`, or the open descriptor `fd`; with `ignoreSigpipe` the program starts with SIGPIPE
// ignored, else with its default action.
struct Output {
  std::string path;
  int fd = -1;
  bool ignoreSigpipe = false;
};

// Runs the built program with `args` in the test's environment without any display or Qt
// platform set, plus `extra` ("NAME=value").
Ran RunNumora(const std::vector<std::string>& args, const std::vector<std::string>& extra,
              const Output& output = {}) {
  const std::string errPath = ScratchFile("err");
  const bool scratchOut = output.path.empty() && output.fd < 0;
  const std::string outPath = scratchOut ? ScratchFile("out") : output.path;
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
  if (output.fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output.fd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_TRUNC, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_TRUNC, 0);
  // An ignored signal stays ignored in the program started; the default action is set anew.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  if (!output.ignoreSigpipe) {
    sigaddset(&defaults, SIGPIPE);
  }
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const auto previous = std::signal(SIGPIPE, output.ignoreSigpipe ? SIG_IGN : SIG_DFL);
  Ran ran;
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, NUMORA_PROGRAM, &actions, &attributes, argv.data(), envp.data());
  std::signal(SIGPIPE, previous);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << "cannot start " << NUMORA_PROGRAM;
  if (spawned == 0) {
    const numora::test::ChildEnd end = numora::test::WaitForChild(pid, std::chrono::seconds(60));
    EXPECT_FALSE(end.timedOut) << "the program did not end within a minute";
    ran.status = end.status;
  }
  if (scratchOut) {
    ran.out = ReadFile(outPath);
    ::unlink(outPath.c_str());
  }
  ran.err = ReadFile(errPath);
  ::unlink(errPath.c_str());
  return ran;
}

// A virtual X display for the test suite, when Xvfb is installed: Xvfb picks a free display
// number and writes it to a pipe.
class VirtualDisplay {
 public:
  static const std::string& Name() {
    static VirtualDisplay display;
    return display.name_;
  }

  ~VirtualDisplay() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      numora::test::WaitForChild(pid_, std::chrono::seconds(10));
    }
  }

 private:
  VirtualDisplay() {
#ifdef NUMORA_WITHOUT_X11_ROWS
    // Under the sanitizers the X11 libraries Qt loads report faults of their own.
    return;
#endif
    if (::access("/usr/bin/Xvfb", X_OK) != 0) {
      return;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
      return;
    }
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> words{"Xvfb", "-displayfd", fd, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& word : words) {
      argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (posix_spawn(&pid_, "/usr/bin/Xvfb", &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The display's number comes within a while, or the tests go on without a display.
    std::string number;
    char c = 0;
    pollfd ready{fds[0], POLLIN, 0};
    while (::poll(&ready, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
      number += c;
    }
    ::close(fds[0]);
    if (!number.empty()) {
      name_ = ":" + number;
    }
  }

  pid_t pid_ = 0;
  std::string name_;
};

// Where a row runs: with no display at all, on Qt's offscreen platform, or with an X display to
// open (a virtual one), named by DISPLAY or on the command line as "@" stands in the row.
enum class Display { None, Offscreen, X };

// One command line of numora and what it must give.
struct CommandRow {
  const char* name;
  Display display;
  std::vector<std::string> args;  // "@" stands for the virtual X display's name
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

// A row's command line, or what must be found in standard error, with the display's name in
// place of "@".
std::vector<std::string> WithDisplay(std::vector<std::string> words, const std::string& name) {
  for (std::string& word : words) {
    for (std::size_t at = word.find('@'); at != std::string::npos; at = word.find('@', at)) {
      word.replace(at, 1, name);
      at += name.size();
    }
  }
  return words;
}

class CommandLineTest : public ::testing::TestWithParam<CommandRow> {};

// --help and --version answer without a display; with one, whatever Qt takes goes to Qt and the
// rest must be numora's own options; with no display to open the program says so in one line
// instead of aborting.
TEST_P(CommandLineTest, Answers) {
  const CommandRow& row = GetParam();
  std::vector<std::string> env = row.env;
  std::string display;
  if (row.display == Display::Offscreen) {
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
  } else if (row.display == Display::X) {
    display = VirtualDisplay::Name();
    if (display.empty()) {
      GTEST_SKIP() << "no virtual X display (Xvfb missing, or a sanitizer build)";
    }
    env = WithDisplay(env, display);
  }
  const Ran ran = RunNumora(WithDisplay(row.args, display), env);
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
  for (const std::string& piece : WithDisplay(row.err, display)) {
    EXPECT_NE(ran.err.find(piece), std::string::npos) << piece << " is not in\n" << ran.err;
  }
  if (row.oneLine) {
    EXPECT_EQ(ran.err.find('\n'), ran.err.size() - 1) << ran.err;
  }
}

const std::vector<std::string> kHelp = {"Usage: numora", "--help",    "--version",
                                        "--private",     "-platform", "QT_QPA_PLATFORM=offscreen"};
const std::string kUsage = "Usage: numora [options] [Qt options]\n";
const std::vector<std::string> kNoDisplay = {"numora: no display to open", "DISPLAY",
                                             "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=offscreen"};
// A row whose arguments end in --bogus shows that Qt took every argument before it when the
// usage error names --bogus alone.
const std::string kOnlyBogus = "numora: Unknown option 'bogus'.\n" + kUsage;

CommandRow Row(const char* name, Display display, std::vector<std::string> args, int status,
               std::vector<std::string> err, std::vector<std::string> env = {}) {
  return {name, display, std::move(args), std::move(env), status, {}, std::move(err)};
}

INSTANTIATE_TEST_SUITE_P(
    OwnOptions, CommandLineTest,
    ::testing::Values(
        CommandRow{"Help", Display::None, {"--help"}, {}, 0, kHelp, {}},
        CommandRow{"ShortHelp", Display::None, {"-h"}, {}, 0, kHelp, {}},
        CommandRow{
            "HelpAfterAQtOption", Display::None, {"-style", "fusion", "--help"}, {}, 0, kHelp, {}},
        CommandRow{
            "HelpAfterAnUnknownOption", Display::None, {"--bogus", "--help"}, {}, 0, kHelp, {}},
        CommandRow{
            "Version", Display::None, {"--version"}, {}, 0, {"numora " NUMORA_VERSION "\n"}, {}},
        Row("Private", Display::Offscreen, {"--private", "--bogus"}, 2, {kOnlyBogus}),
        Row("ValueOnPrivate", Display::Offscreen, {"--private=1"}, 2, {"'--private'", kUsage}),
        Row("UnknownOption", Display::Offscreen, {"--bogus"}, 2, {kOnlyBogus}),
        Row("StrayArgument", Display::Offscreen, {"1+2"}, 2, {"\"1+2\"", kUsage})),
    [](const ::testing::TestParamInfo<CommandRow>& info) { return std::string(info.param.name); });

// Qt's options in the shapes Qt reads and those it does not, with and without a display.
INSTANTIATE_TEST_SUITE_P(
    QtOptions, CommandLineTest,
    ::testing::Values(
        Row("StyleWithItsValue", Display::Offscreen, {"-style", "fusion", "--bogus"}, 2,
            {kOnlyBogus}),
        Row("TwoDashes", Display::Offscreen, {"--style", "fusion", "--reverse", "--bogus"}, 2,
            {kOnlyBogus}),
        Row("StyleWithEquals", Display::Offscreen, {"-style=fusion", "--bogus"}, 2, {kOnlyBogus}),
        Row("StyleWithoutItsValue", Display::Offscreen, {"-style"}, 2, {"'style'", kUsage}),
        Row("ValueOnAFlag", Display::Offscreen, {"-reverse=1"}, 2, {"'reverse'", kUsage}),
        // Qt 6 reads no -sync.
        Row("OptionQtDoesNotRead", Display::Offscreen, {"-sync"}, 2, {"'sync'", kUsage}),
        Row("PlatformWithItsValue", Display::None, {"-platform", "offscreen", "--bogus"}, 2,
            {kOnlyBogus}),
        Row("PlatformWithTwoDashes", Display::None, {"--platform", "offscreen", "--bogus"}, 2,
            {kOnlyBogus}),
        Row("PlatformWithSettings", Display::None,
            {"-platform", "offscreen:fontengine=freetype", "--bogus"}, 2, {kOnlyBogus}),
        Row("PlatformVariableWithSettings", Display::None, {"--bogus"}, 2, {kOnlyBogus},
            {"QT_QPA_PLATFORM=offscreen:fontengine=freetype"}),
        Row("LastPlatformWins", Display::None,
            {"-platform", "xcb", "-platform", "offscreen", "--bogus"}, 2, {kOnlyBogus}),
        Row("PlatformWithEquals", Display::None, {"-platform=offscreen"}, 2,
            {"\"-platform=offscreen\"", kUsage}),
        Row("PlatformWithEqualsAndADisplay", Display::Offscreen, {"--platform=offscreen"}, 2,
            {"\"--platform=offscreen\"", kUsage}),
        Row("DisplayWithEquals", Display::None, {"-display=:95"}, 2, {"\"-display=:95\"", kUsage}),
        // Only Qt tells its options from the rest, and without a display it cannot start.
        CommandRow{"UnknownOptionWithoutADisplay",
                   Display::None,
                   {"--bogus"},
                   {},
                   1,
                   {},
                   kNoDisplay,
                   true},
        CommandRow{"NoDisplay", Display::None, {}, {}, 1, {}, kNoDisplay, true},
        CommandRow{"NoDisplayForTheChosenPlatform",
                   Display::None,
                   {"-platform", "xcb"},
                   {},
                   1,
                   {},
                   kNoDisplay,
                   true},
        CommandRow{"NoDisplayForAPlatformWithSettings",
                   Display::None,
                   {"-platform", "xcb:foo"},
                   {},
                   1,
                   {},
                   kNoDisplay,
                   true},
        CommandRow{"NoDisplayForAPlatformVariableWithSettings",
                   Display::None,
                   {},
                   {"QT_QPA_PLATFORM=xcb:foo=1"},
                   1,
                   {},
                   kNoDisplay,
                   true},
        CommandRow{"NoDisplayForAnyPlatformOfAList",
                   Display::None,
                   {},
                   {"QT_QPA_PLATFORM=wayland;xcb"},
                   1,
                   {},
                   kNoDisplay,
                   true},
        // A display is named but no server answers there.
        CommandRow{"DisplayNotThere",
                   Display::None,
                   {},
                   {"DISPLAY=:97"},
                   1,
                   {},
                   {"DISPLAY \":97\"", kNoDisplay[3]},
                   true},
        CommandRow{"DisplayOptionNotThere",
                   Display::None,
                   {"-display", ":97"},
                   {},
                   1,
                   {},
                   {"-display \":97\"", kNoDisplay[3]},
                   true},
        // On X11, Qt's X11 platform takes options of its own.
        Row("DisplayOption", Display::X, {"-display", "@", "--bogus"}, 2, {kOnlyBogus}),
        Row("DisplayOptionWithTwoDashes", Display::X, {"--display", "@", "--bogus"}, 2,
            {kOnlyBogus}),
        Row("DisplayOptionWithPlatformSettings", Display::X,
            {"-platform", "xcb:foo", "-display", "@", "--bogus"}, 2, {kOnlyBogus}),
        Row("X11Options", Display::X, {"-geometry", "100x100", "-name", "n", "--bogus"}, 2,
            {kOnlyBogus}, {"DISPLAY=@"}),
        Row("DisplayOptionWithoutItsValue", Display::X, {"-display"}, 2, {"'display'", kUsage},
            {"DISPLAY=@"}),
        Row("PlatformVariableWithSettingsOnX11", Display::X, {"--bogus"}, 2, {kOnlyBogus},
            {"DISPLAY=@", "QT_QPA_PLATFORM=xcb:foo=1"})),
    [](const ::testing::TestParamInfo<CommandRow>& info) { return std::string(info.param.name); });

// Help and version text that cannot be written, to a full disk or a closed pipe with SIGPIPE
// ignored or not, ends the program with status 2 and one line on standard error.
TEST(CommandLine, UnwritableHelpIsAFailure) {
  const std::string failed = "numora: cannot write standard output\n";
  for (const char* option : {"--help", "--version"}) {
    const Ran full =
        RunNumora({option}, {}, {.path = "/dev/full", .fd = -1, .ignoreSigpipe = false});
    EXPECT_EQ(full.status, 2) << option << " to /dev/full";
    EXPECT_EQ(full.err, failed) << option << " to /dev/full";
    for (const bool ignored : {false, true}) {
      int fds[2];
      ASSERT_EQ(::pipe(fds), 0);
      ::close(fds[0]);
      const Ran closed =
          RunNumora({option}, {}, {.path = {}, .fd = fds[1], .ignoreSigpipe = ignored});
      ::close(fds[1]);
      EXPECT_EQ(closed.status, 2) << option << " to a closed pipe, SIGPIPE ignored: " << ignored;
      EXPECT_EQ(closed.err, failed) << option << " to a closed pipe, SIGPIPE ignored: " << ignored;
    }
  }
}

}  // namespace
}  // namespace numora::test
