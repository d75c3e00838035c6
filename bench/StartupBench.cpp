// Start-up of the calculator against the calculators people use instead, and against bare Qt
// windows: every run starts one program on a private Xvfb server and times it from the launch
// until its window is mapped and viewable, then kills it. The runs of all programs are interleaved
// at random (one run is one repetition), and the figure is the median run of each.
//
// numora-startup-bench [Google Benchmark flags] [NAME=PROGRAM ...]
// The calculator and the bare window are the ones built beside this program; the peers are looked
// up on PATH and a missing one is reported as not measured. Each NAME=PROGRAM adds a program to
// the same interleaving (a variant of the calculator, say), timed as "StartUp/NAME". The
// calculator is also started with a full history saved in its home directory.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "bench/Fastest.h"
#include "bench/FullHistory.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// How long a program may take to show its window, or to be gone after it is killed.
constexpr auto kMapDeadline = std::chrono::seconds(20);
constexpr auto kGoneDeadline = std::chrono::seconds(5);

// Output of the programs started here (Qt's notes about the session, say) is not wanted.
class QuietOutput {
 public:
  QuietOutput() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
  }
  ~QuietOutput() { posix_spawn_file_actions_destroy(&actions_); }
  QuietOutput(const QuietOutput&) = delete;
  QuietOutput& operator=(const QuietOutput&) = delete;
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Kills a child process and reaps it.
void KillAndReap(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

// A private Xvfb server, started for the whole benchmark, and a connection to it that is told of
// every window mapped or destroyed at the top level.
class XServer {
 public:
  // Starts the server on a free display (Xvfb reports the number it took on a pipe) and connects.
  bool Start() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
      return false;
    }
    std::string fd = std::to_string(pipeFds[1]);
    std::vector<std::string> args = {"Xvfb",         "-displayfd", fd,    "-screen", "0",
                                     "1280x1024x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int started = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (started != 0) {
      close(pipeFds[0]);
      pid_ = 0;
      return false;
    }
    std::string number;
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') {
      number.push_back(c);
    }
    close(pipeFds[0]);
    if (number.empty()) {
      return false;
    }
    display_ = ":" + number;
    connection_ = xcb_connect(display_.c_str(), nullptr);
    if (xcb_connection_has_error(connection_) != 0) {
      return false;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    pidAtom_ = InternAtom("_NET_WM_PID");
    return pidAtom_ != XCB_ATOM_NONE;
  }

  ~XServer() {
    if (connection_ != nullptr) {
      xcb_disconnect(connection_);
    }
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  const std::string& Display() const { return display_; }

  // Drops the notes left over from earlier runs.
  void Drain() {
    Sync();
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      std::free(event);
    }
  }

  // Waits for a top-level window of the process to be mapped and viewable and returns it, with
  // the time the server's note of it arrived. Windows that ask the window manager to leave them
  // alone (menus, tooltips, input helpers) do not count as the program's window. Gives up when
  // the process ends first (it is then reaped, and `ended` set) or the deadline passes.
  std::optional<std::pair<xcb_window_t, Clock::time_point>> WaitForMap(pid_t pid,
                                                                       Clock::time_point start,
                                                                       bool& ended) {
    ended = false;
    while (Clock::now() - start < kMapDeadline) {
      xcb_generic_event_t* event = NextEvent();
      if (event == nullptr) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
          ended = true;
          return std::nullopt;
        }
        if (xcb_connection_has_error(connection_) != 0) {
          return std::nullopt;
        }
        continue;
      }
      const Clock::time_point when = Clock::now();
      std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
      if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) {
        continue;
      }
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      if (map->override_redirect == 0 && Viewable(map->window) && OwnerPid(map->window) == pid) {
        return std::make_pair(map->window, when);
      }
    }
    return std::nullopt;
  }

  // Waits until the server has destroyed the window (its client is gone).
  void WaitForDestroy(xcb_window_t window) {
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < kGoneDeadline) {
      xcb_generic_event_t* event = NextEvent();
      if (event == nullptr) {
        if (xcb_connection_has_error(connection_) != 0) {
          return;
        }
        continue;
      }
      const bool destroyed =
          (event->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
          reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == window;
      std::free(event);
      if (destroyed) {
        return;
      }
    }
  }

 private:
  // The next event, waiting for up to 50 ms for one; nullptr when none came.
  xcb_generic_event_t* NextEvent() {
    if (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      return event;
    }
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    poll(&fd, 1, 50);
    return xcb_poll_for_event(connection_);
  }

  // Returns once the server has handled every request sent so far.
  void Sync() {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

  xcb_atom_t InternAtom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

  bool Viewable(xcb_window_t window) {
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr);
    bool viewable = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
  }

  // The process that says it owns the window (_NET_WM_PID), or -1.
  pid_t OwnerPid(xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    pid_t pid = -1;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 4) {
      pid = static_cast<pid_t>(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply)));
    }
    std::free(reply);
    return pid;
  }

  pid_t pid_ = 0;
  std::string display_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
};

XServer* server = nullptr;

// The environment of this process for a program started on the private server: its display,
// Qt's X11 platform, and a home directory of its own, so that no run sees what an earlier one
// saved.
std::vector<std::string> ChildEnvironment(const std::string& home) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 &&
        std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0 &&
        std::strncmp(*e, "XDG_CACHE_HOME=", 15) != 0 &&
        std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0) {
      env.emplace_back(*e);
    }
  }
  env.emplace_back("DISPLAY=" + server->Display());
  env.emplace_back("QT_QPA_PLATFORM=xcb");
  env.emplace_back("HOME=" + home);
  return env;
}

// The full path of a program on PATH, or an empty string.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t begin = 0; begin <= dirs.size();) {
    std::size_t end = dirs.find(':', begin);
    if (end == std::string::npos) {
      end = dirs.size();
    }
    std::string candidate = dirs.substr(begin, end - begin) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    begin = end + 1;
  }
  return {};
}

// One run per iteration: launch, wait for the window to be viewable (the time taken), then kill
// the program and wait until the server has let go of its window.
// When `history` names a file, it is the program's saved history in each new home directory.
void TimeStartUp(benchmark::State& state, const std::vector<std::string>& command,
                 const std::string& history) {
  if (command.front().empty()) {
    state.SkipWithError("not installed");
    return;
  }
  std::vector<std::string> args = command;
  std::vector<char*> argv;
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  QuietOutput quiet;

  for (auto _ : state) {
    char pattern[] = "/tmp/numora-startup-home-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      state.SkipWithError("cannot make a home directory");
      break;
    }
    const std::string home = pattern;
    if (!history.empty()) {
      const std::filesystem::path data = std::filesystem::path(home) / ".local/share/Numora";
      std::filesystem::create_directories(data);
      // A link, not a copy: writing 16 MiB before every launch would leave the disk busy with it
      // while the program starts. The program replaces the file whole when it first saves, so
      // the linked file stays as it is.
      std::filesystem::create_hard_link(history, data / numora::FormNumora::kHistoryFile);
    }
    std::vector<std::string> env = ChildEnvironment(home);
    std::vector<char*> envp;
    for (std::string& e : env) {
      envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    server->Drain();

    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawn(&pid, argv[0], quiet.get(), nullptr, argv.data(), envp.data()) != 0) {
      state.SkipWithError(("cannot start " + command.front()).c_str());
      std::filesystem::remove_all(home);
      break;
    }
    bool ended = false;
    auto mapped = server->WaitForMap(pid, start, ended);
    if (!mapped) {
      if (!ended) {
        KillAndReap(pid);
      }
      std::filesystem::remove_all(home);
      state.SkipWithError((command.front() + " showed no window").c_str());
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(mapped->second - start).count());
    KillAndReap(pid);
    server->WaitForDestroy(mapped->first);
    std::filesystem::remove_all(home);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  XServer xserver;
  if (!xserver.Start()) {
    std::fprintf(stderr, "numora-startup-bench: cannot start Xvfb and connect to it\n");
    return 1;
  }
  server = &xserver;
  struct Program {
    std::string name;
    std::vector<std::string> command;
    std::string history = {};
  };
  QTemporaryDir historyFolder;
  numora::bench::WriteFullHistory(historyFolder.path());
  const std::string fullHistory =
      QDir(historyFolder.path()).filePath(numora::FormNumora::kHistoryFile).toStdString();
  std::vector<Program> programs = {
      {"StartUp/Numora", {NUMORA_PROGRAM}},
      {"StartUp/Numora with a full history", {NUMORA_PROGRAM}, fullHistory},
      {"StartUp/SpeedCrunch", {FindOnPath("speedcrunch")}},
      {"StartUp/galculator", {FindOnPath("galculator")}},
      {"StartUp/bare Qt window", {BARE_WINDOW}},
      {"StartUp/bare Qt window with a label", {BARE_WINDOW, "--with-label"}},
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::size_t equals = arg.find('=');
    if (arg.rfind("--", 0) == 0 || equals == std::string::npos || equals == 0) {
      std::fprintf(stderr, "numora-startup-bench: unrecognized argument %s\n", argv[i]);
      return 1;
    }
    programs.push_back({"StartUp/" + arg.substr(0, equals), {arg.substr(equals + 1)}, {}});
  }
  for (const Program& p : programs) {
    numora::bench::ReportFastest(
        benchmark::RegisterBenchmark(p.name.c_str(), TimeStartUp, p.command, p.history))
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
