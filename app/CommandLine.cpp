#include "app/CommandLine.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace numora {

namespace {

constexpr std::string_view kUsage = "Usage: numora [--help] [--version] [Qt options]\n";

constexpr std::string_view kHelp =
    "Opens the Numora calculator window: type an expression into the input box and press Enter.\n"
    "\n"
    "Options:\n"
    "  -h, --help    print this help and exit\n"
    "  --version     print the version and exit\n"
    "\n"
    "Qt options, such as -platform NAME, -style NAME or -reverse, are taken as every Qt program\n"
    "takes them; see numora(1). Without a display, QT_QPA_PLATFORM=offscreen runs the window\n"
    "offscreen.\n";

constexpr std::string_view kOffscreenAdvice =
    "for use without a display, set QT_QPA_PLATFORM=offscreen";

// The options Qt's application objects take from the command line, with one dash or two; those
// marked take the next argument as their value, or one given after "=".
struct QtOption {
  std::string_view name;
  bool value;
};
constexpr std::array kQtOptions{
    QtOption{"platform", true},
    QtOption{"platformpluginpath", true},
    QtOption{"platformtheme", true},
    QtOption{"plugin", true},
    QtOption{"qwindowgeometry", true},
    QtOption{"qwindowicon", true},
    QtOption{"qwindowtitle", true},
    QtOption{"session", true},
    QtOption{"display", true},
    QtOption{"geometry", true},
    QtOption{"name", true},
    QtOption{"title", true},
    QtOption{"style", true},
    QtOption{"stylesheet", true},
    QtOption{"qmljsdebugger", true},
    QtOption{"reverse", false},
    QtOption{"widgetcount", false},
    QtOption{"nograb", false},
    QtOption{"dograb", false},
    QtOption{"sync", false},
};

// Writes the whole text to standard output; a text that cannot be written is a failure, told on
// standard error with status 2.
int Print(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fputs("numora: standard output could not be written\n", stderr);
    return 2;
  }
  return 0;
}

int UsageError(const std::string& what) {
  std::fprintf(stderr, "numora: %s\n%.*s", what.c_str(), static_cast<int>(kUsage.size()),
               kUsage.data());
  return 2;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// The window systems Qt will try, by the names of its platform plugins: those named by -platform
// or QT_QPA_PLATFORM (a list separated by ";", each name perhaps followed by ":" and settings),
// else the X11 one (xcb), and the Wayland one in a Wayland session.
std::vector<std::string> Platforms(const std::string& chosen) {
  std::vector<std::string> platforms;
  std::size_t start = 0;
  while (start <= chosen.size() && !chosen.empty()) {
    const std::size_t end = std::min(chosen.find(';', start), chosen.size());
    const std::string entry = chosen.substr(start, end - start);
    platforms.push_back(entry.substr(0, entry.find(':')));
    start = end + 1;
  }
  if (platforms.empty()) {
    platforms.push_back("xcb");
    if (Environment("XDG_SESSION_TYPE") == "wayland") {
      platforms.push_back("wayland");
    }
  }
  return platforms;
}

// A display is there to open unless every window system Qt will try needs one that is not named:
// X11 the DISPLAY variable, Wayland WAYLAND_DISPLAY. Other
// platforms (offscreen, vnc, a framebuffer) need none.
bool DisplayNamed(const std::vector<std::string>& platforms) {
  for (const std::string& platform : platforms) {
    if (platform == "xcb") {
      if (!Environment("DISPLAY").empty()) {
        return true;
      }
    } else if (platform == "wayland" || platform.starts_with("wayland-")) {
      if (!Environment("WAYLAND_DISPLAY").empty()) {
        return true;
      }
    } else {
      return true;
    }
  }
  return false;
}

// Qt's messages while the display is opened, to be passed on once it is.
std::vector<std::pair<QtMsgType, QString>> held;
QtMessageHandler previousHandler = nullptr;

// A fatal message while the display is opened means Qt found no window system to start.
void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    held.emplace_back(type, message);
    return;
  }
  (void)context;
  const std::string display = Environment("DISPLAY");
  const std::string wayland = Environment("WAYLAND_DISPLAY");
  std::fprintf(stderr,
               "numora: no display could be opened (DISPLAY %s, WAYLAND_DISPLAY %s); %.*s\n",
               display.empty() ? "unset" : ("\"" + display + "\"").c_str(),
               wayland.empty() ? "unset" : ("\"" + wayland + "\"").c_str(),
               static_cast<int>(kOffscreenAdvice.size()), kOffscreenAdvice.data());
  std::_Exit(1);
}

}  // namespace

// Every argument is one of numora's own options or a Qt option; --help and --version end the
// program at once, wherever they stand. With no display to open, the program ends before Qt
// tries, with one line naming what was looked for.
std::optional<int> AnswerCommandLine(int argc, char** argv) {
  std::string platform = Environment("QT_QPA_PLATFORM");
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      return Print(std::string(kUsage) + std::string(kHelp));
    }
    if (arg == "--version") {
      return Print("numora " NUMORA_VERSION "\n");
    }
    std::string_view name = arg;
    if (name.starts_with("--")) {
      name.remove_prefix(2);
    } else if (name.starts_with("-")) {
      name.remove_prefix(1);
    } else {
      return UsageError("unexpected argument \"" + std::string(arg) + "\"");
    }
    const std::size_t equals = name.find('=');
    const std::string_view key = name.substr(0, equals);
    const QtOption* option = nullptr;
    for (const QtOption& known : kQtOptions) {
      if (known.name == key) {
        option = &known;
      }
    }
    if (option == nullptr || (!option->value && equals != std::string_view::npos)) {
      return UsageError("unknown option \"" + std::string(arg) + "\"");
    }
    if (option->value && equals == std::string_view::npos) {
      if (i + 1 == argc) {
        return UsageError("the option \"" + std::string(arg) + "\" needs a value");
      }
      ++i;
    }
    if (key == "platform") {
      platform = equals == std::string_view::npos ? std::string(argv[i])
                                                  : std::string(name.substr(equals + 1));
    }
  }
  if (!DisplayNamed(Platforms(platform))) {
    std::fprintf(stderr,
                 "numora: no display to open: neither DISPLAY nor WAYLAND_DISPLAY is set; %.*s\n",
                 static_cast<int>(kOffscreenAdvice.size()), kOffscreenAdvice.data());
    return 1;
  }
  return std::nullopt;
}

DisplayGuard::DisplayGuard() {
  previousHandler = qInstallMessageHandler(HoldMessage);
}

DisplayGuard::~DisplayGuard() {
  Opened();
}

void DisplayGuard::Opened() {
  if (qInstallMessageHandler(previousHandler) != HoldMessage) {
    return;
  }
  for (const auto& [type, message] : held) {
    const QMessageLogContext context;
    qt_message_output(type, context, message);
  }
  held.clear();
}

}  // namespace numora
