// Start-up of the calculator against a bare Qt window: each iteration starts the program and waits
// for it to end, which it does right after its first paint (see FirstPaint.cpp).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/Fastest.h"

extern char** environ;

namespace {

// The environment of this process, with the offscreen platform and the exit on first paint.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) {
      env.emplace_back(*e);
    }
  }
  env.emplace_back("QT_QPA_PLATFORM=offscreen");
  env.emplace_back("NUMORA_EXIT_ON_FIRST_PAINT=1");
  return env;
}

void TimeStartUp(benchmark::State& state, const std::string& program, const std::string& option) {
  std::vector<std::string> env = ChildEnvironment();
  std::vector<char*> envp;
  for (std::string& e : env) {
    envp.push_back(e.data());
  }
  envp.push_back(nullptr);
  std::string arg0 = program;
  std::string arg1 = option;
  char* argv[] = {arg0.data(), option.empty() ? nullptr : arg1.data(), nullptr};
  // The programs' own messages (Qt's notes about the session, say) are not wanted here.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);

  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, envp.data()) != 0) {
      state.SkipWithError(("cannot start " + program).c_str());
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError((program + " did not end on its first paint").c_str());
      break;
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  struct Program {
    const char* name;
    const char* path;
    const char* option;
  };
  for (const Program& p :
       {Program{"StartUp/Numora", NUMORA_FIRST_PAINT, ""},
        Program{"StartUp/bare Qt window", BARE_WINDOW, ""},
        Program{"StartUp/bare Qt window with a label", BARE_WINDOW, "--with-label"}}) {
    numora::bench::ReportFastest(benchmark::RegisterBenchmark(p.name, TimeStartUp,
                                                              std::string(p.path),
                                                              std::string(p.option)))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
