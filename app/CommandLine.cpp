#include "app/CommandLine.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QtGlobal>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace numora {

namespace {

constexpr std::string_view kProgram = "numora";
constexpr std::string_view kUsage = "Usage: numora [options] [Qt options]\n";

constexpr std::string_view kOffscreenAdvice =
    "for use without a display, set QT_QPA_PLATFORM=offscreen";

// numora's own options, none of which takes a value, read by Qt's command-line parser with one
// dash or two, as Qt reads its own.
struct Options {
  QCommandLineParser parser;
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                          QStringLiteral("Print this help and exit.")};
  QCommandLineOption version{QStringLiteral("version"),
                             QStringLiteral("Print the version and exit.")};
  QCommandLineOption privateSession{
      QStringLiteral("private"),
      QStringLiteral("Keep no history: the window neither reads the entries of earlier "
                     "sessions nor saves its own.")};

  Options() {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Opens the Numora calculator window: type an expression into the input box and press "
        "Enter."));
    parser.addOptions({help, version, privateSession});
    parser.addPositionalArgument(
        QStringLiteral("Qt options"),
        QStringLiteral("The options every Qt program takes, such as -platform NAME, -style NAME "
                       "or -reverse; see numora(1). Without a display, QT_QPA_PLATFORM=offscreen "
                       "runs the window offscreen."),
        QStringLiteral("[Qt options]"));
  }
};

// The help as Qt's parser lays it out, under the program's own name: before Qt has started it
// knows no name but a placeholder.
std::string HelpText() {
  Options options;
  QString text = options.parser.helpText();
  const qsizetype name = text.indexOf(QLatin1Char('<'));
  const qsizetype nameEnd = text.indexOf(QLatin1Char('>'), name);
  if (name >= 0 && nameEnd > name) {
    text.replace(name, nameEnd - name + 1, QLatin1String(kProgram.data(), kProgram.size()));
  }
  return text.toStdString();
}

// Writes the whole text to standard output; a text that cannot be written (a full disk, a closed
// pipe, whether SIGPIPE is ignored or not) is a failure, told in one line on standard error with
// status 2.
int Print(std::string_view text) {
  std::signal(SIGPIPE, SIG_IGN);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fputs("numora: cannot write standard output\n", stderr);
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

// The window system Qt is to open, as Qt reads it from the command line: the word -platform or
// --platform followed by another argument names the platform plugins to try, the last such pair
// winning over QT_QPA_PLATFORM; on X11 the word -display or --display followed by another
// argument names the display, in place of DISPLAY. Qt reads neither option in the form
// "-platform=NAME": such an argument is kept in `misread`.
struct WindowSystem {
  std::string platform;
  std::string display;
  std::string misread;
};

WindowSystem ReadWindowSystem(int argc, char** argv) {
  WindowSystem chosen{Environment("QT_QPA_PLATFORM"), {}, {}};
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    const std::string_view word = arg.starts_with("--") ? arg.substr(1) : arg;
    const bool platform = word == "-platform";
    if ((platform || word == "-display") && i + 1 < argc) {
      (platform ? chosen.platform : chosen.display) = argv[++i];
    } else if ((word.starts_with("-platform=") || word.starts_with("-display=")) &&
               chosen.misread.empty()) {
      chosen.misread = arg;
    }
  }
  return chosen;
}

// The platform plugins Qt will try, by name: a list separated by ";", each name perhaps followed
// by ":" and its settings, which leave the name what it is; when none is named, the X11 one
// (xcb), and the Wayland one in a Wayland session.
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
// X11 one named by -display or DISPLAY, Wayland one named by WAYLAND_DISPLAY. Other platforms
// (offscreen, vnc, a framebuffer) need none.
bool DisplayNamed(const WindowSystem& chosen) {
  for (const std::string& platform : Platforms(chosen.platform)) {
    if (platform == "xcb") {
      if (!chosen.display.empty() || !Environment("DISPLAY").empty()) {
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

// The display named on the command line, for the message when it cannot be opened.
std::string namedDisplay;

// Qt's messages while the display is opened, to be passed on once it is.
std::vector<std::pair<QtMsgType, QString>> held;
QtMessageHandler previousHandler = nullptr;

std::string Quoted(const std::string& text) {
  return text.empty() ? std::string("unset") : "\"" + text + "\"";
}

// A fatal message while the display is opened means Qt found no window system to start.
void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    held.emplace_back(type, message);
    return;
  }
  (void)context;
  const std::string display = namedDisplay.empty() ? "DISPLAY " + Quoted(Environment("DISPLAY"))
                                                   : "-display " + Quoted(namedDisplay);
  std::fprintf(stderr, "numora: no display could be opened (%s, WAYLAND_DISPLAY %s); %.*s\n",
               display.c_str(), Quoted(Environment("WAYLAND_DISPLAY")).c_str(),
               static_cast<int>(kOffscreenAdvice.size()), kOffscreenAdvice.data());
  std::_Exit(1);
}

}  // namespace

// Options may stand anywhere and more than once; an argument that is none of them, a value given
// to one of them, or an argument after them that is no option is a usage error.
CommandLine ReadCommandLine(const QStringList& arguments) {
  Options options;
  CommandLine line;
  const bool parsed = options.parser.parse(arguments);
  line.help = options.parser.isSet(options.help);
  line.version = options.parser.isSet(options.version);
  line.privateSession = options.parser.isSet(options.privateSession);
  if (!parsed) {
    line.usageError = options.parser.errorText();
  } else if (!options.parser.positionalArguments().isEmpty()) {
    line.usageError = QStringLiteral("unexpected argument \"%1\"")
                          .arg(options.parser.positionalArguments().constFirst());
  }
  return line;
}

// Only Qt can tell its own options from the rest, and it reads them only as it opens the window
// system: so before that, --help and --version are answered whatever the other arguments are,
// and only the options that choose the window system are read, as Qt reads them, to find
// whether there is a display to open. With none, the program ends before Qt tries, with one line
// naming what was looked for.
std::optional<int> AnswerBeforeWindowSystem(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) {
    arguments.append(QString::fromLocal8Bit(argv[i]));
  }
  const CommandLine line = ReadCommandLine(arguments);
  if (line.help) {
    return Print(HelpText());
  }
  if (line.version) {
    return Print("numora " NUMORA_VERSION "\n");
  }
  const WindowSystem chosen = ReadWindowSystem(argc, argv);
  if (!chosen.misread.empty()) {
    const std::string option = chosen.misread.substr(0, chosen.misread.find('='));
    return UsageError("Qt takes \"" + option + " NAME\", not \"" + chosen.misread + "\"");
  }
  if (!DisplayNamed(chosen)) {
    std::fprintf(stderr,
                 "numora: no display to open: neither DISPLAY nor WAYLAND_DISPLAY is set; %.*s\n",
                 static_cast<int>(kOffscreenAdvice.size()), kOffscreenAdvice.data());
    return 1;
  }
  namedDisplay = chosen.display;
  return std::nullopt;
}

// Qt has taken its own options out of the arguments; what is left must be numora's.
std::optional<int> AnswerAfterWindowSystem(const QStringList& arguments, CommandLine& options) {
  options = ReadCommandLine(arguments);
  if (!options.usageError.isEmpty()) {
    return UsageError(options.usageError.toStdString());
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
