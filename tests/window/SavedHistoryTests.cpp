#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "window/History.h"
#include "window/LongText.h"

namespace numora::test {
namespace {

// Standard error of this process while the object lives, read back by Text.
class CapturedStderr {
 public:
  CapturedStderr() {
    file_.open();
    std::fflush(stderr);
    saved_ = dup(2);
    dup2(file_.handle(), 2);
  }
  ~CapturedStderr() { Restore(); }
  std::string Text() {
    Restore();
    QFile read(file_.fileName());
    read.open(QIODevice::ReadOnly);
    return read.readAll().toStdString();
  }

 private:
  void Restore() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
    }
  }
  QTemporaryFile file_;
  int saved_ = -1;
};

// A history file put together by hand: the header line, then records of a kind, the writing
// window's session, a number, a length, a CRC-32 and UTF-8 text.
QByteArray Hex16(qulonglong value) {
  return QByteArray::number(value, 16).rightJustified(16, '0');
}
QByteArray Record(char kind, const QByteArray& text, int number = 1) {
  const auto sum =
      crc32(0L, reinterpret_cast<const Bytef*>(text.constData()), static_cast<uInt>(text.size()));
  return kind + (" " + Hex16(0xaa) + " " + QByteArray::number(number) + " ") +
         QByteArray::number(text.size()) + " " +
         QByteArray::number(static_cast<qulonglong>(sum), 16).rightJustified(8, '0') + "\n" + text;
}
// The header line of a file whose first `base` bytes were written whole.
QByteArray Header(qint64 base = 0) {
  return "Numora history 2 " + Hex16(0xbb) + " " + Hex16(static_cast<qulonglong>(base)) + " " +
         Hex16(1) + "\n";
}
const QByteArray kHeader = Header();

class SavedHistoryTest : public WindowTest {
 protected:
  QString HistoryPath() const { return QDir(historyFolder.path()).filePath("history"); }

  // Closes the window, which saves what it shows, and opens a new one on the same folder; the
  // whole history is in its output box once the events that bring it in are done.
  void Restart(bool privateMode = false) {
    OpenWindow(FormNumora::Options{privateMode, historyFolder.path()});
    WaitForWholeHistory();
  }
  void WaitForWholeHistory() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->historyInPlace(); }, 60000));
  }

  // The entries Up recalls from a changed input box, newest first, as far as Up goes (at most
  // `most`).
  std::vector<std::u16string> Recalled(int most = 20) {
    std::vector<std::u16string> entries;
    input->setFocus();
    QTest::keySequence(input, QKeySequence::SelectAll);
    QTest::keyClick(input, Qt::Key_X);
    std::u16string before = input->Text();
    for (int i = 0; i < most; ++i) {
      QTest::keyClick(input, Qt::Key_Up);
      const std::u16string shown = input->Text();
      if (shown == before) {
        break;
      }
      entries.push_back(shown);
      before = shown;
    }
    return entries;
  }

  // The output box's text with each line break ("\r\n" in the box) as the one "\n" the history
  // file holds, in one pass over the text.
  QString OutputAsSaved() const {
    std::u16string text = output->Text();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != u'\r' || i + 1 == text.size() || text[i + 1] != u'\n') {
        text[kept++] = text[i];
      }
    }
    text.resize(kept);
    return QString::fromStdU16String(text);
  }

  void WriteHistory(const QByteArray& bytes) {
    QFile file(HistoryPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray ReadHistory() {
    QFile file(HistoryPath());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }
};

// What the user did before the window closed, in one session or two; the window opened after it
// shows the output box as it was and recalls the same entries.
struct RestartRow {
  const char* name;
  std::vector<std::vector<Step>> sessions;
};

void PrintTo(const RestartRow& row, std::ostream* os) {
  *os << row.name;
}

class RestartTest : public SavedHistoryTest, public ::testing::WithParamInterface<RestartRow> {};

TEST_P(RestartTest, TheNextWindowShowsWhatTheLastOneShowed) {
  std::u16string shown;
  std::vector<std::u16string> recalled;
  for (const std::vector<Step>& session : GetParam().sessions) {
    for (const Step& step : session) {
      Run(step);
      // Some changes are saved apart, some together.
      QTest::qWait(step.kind == Step::kCommand2 ? 400 : 0);
    }
    shown = output->Text();
    recalled = Recalled();
    Restart();
    EXPECT_EQ(output->Text(), shown);
    EXPECT_EQ(Recalled(), recalled);
  }
}

INSTANTIATE_TEST_SUITE_P(
    History, RestartTest,
    ::testing::Values(
        RestartRow{"ResultsAndErrors",
                   {{{Step::kEnter, "6*7"}, {Step::kEnter, "1+"}, {Step::kCommand2}}}},
        RestartRow{"CountAtTheEnd", {{{Step::kEnter, "2^10"}, {Step::kCommand1}}}},
        RestartRow{"UserTypedIntoTheOutput",
                   {{{Step::kEnter, "6*7"},
                     {Step::kCommand2},
                     {Step::kTypeIntoOutput, "note "},
                     {Step::kEnter, "1/0"}}}},
        RestartRow{"TwoSessions",
                   {{{Step::kEnter, "1+2"}, {Step::kCommand2}, {Step::kEnter, "sin(90)"}},
                    {{Step::kEnter, "3*3"}, {Step::kCommand2}, {Step::kEnter, "9-"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Text beyond ASCII, a character outside the Basic Multilingual Plane among it, comes back as it
// was.
TEST_F(SavedHistoryTest, TheNextWindowShowsTextBeyondAscii) {
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8("2\xc3\xa9+\xe2\x82\xac\xf0\x9f\x98\x80"));
  input->setFocus();
  QTest::keySequence(input, QKeySequence::SelectAll);
  QTest::keySequence(input, QKeySequence::Paste);
  QTest::keyClick(input, Qt::Key_Return);
  const std::u16string shown = output->Text();
  ASSERT_NE(shown.find(u"\U0001F600"), std::u16string::npos);
  Restart();
  EXPECT_EQ(output->Text(), shown);
  EXPECT_EQ(Recalled(), std::vector<std::u16string>{u"2\u00e9+\u20ac\U0001F600"});
}

// The window keeps the latest 1,000 entries for recall, and so does the next one; a blank line
// and a line too long to evaluate among the last of a paste are none of them.
TEST_F(SavedHistoryTest, TheNextWindowRecallsTheLatestThousandEntries) {
  input->setFocus();
  QString entries;
  for (int i = 1; i <= 1005; ++i) {
    entries += QString::number(i) + (i < 1005 ? "\n" : "");
    if (i == 1001) {
      entries += QString(40000, u'1') + "\n  \n";
    }
  }
  QGuiApplication::clipboard()->setText(entries);
  QTest::keySequence(input, QKeySequence::SelectAll);
  QTest::keySequence(input, QKeySequence::Paste);
  QTest::keyClick(input, Qt::Key_Return);
  Restart();
  const std::vector<std::u16string> recalled = Recalled(1010);
  ASSERT_EQ(recalled.size(), 1000u);
  EXPECT_EQ(recalled.front(), u"1005");
  EXPECT_EQ(recalled.back(), u"6");
}

// A window killed a second after an Enter has saved its report: the child is a window as the
// program opens it, with the data location of a folder of its own.
TEST_F(SavedHistoryTest, AKillASecondAfterAnEnterLosesNothing) {
  QTemporaryDir data;
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_DATA_HOME", data.path());
  env.insert("QT_QPA_PLATFORM", "offscreen");
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {"--enter-and-wait", "6*7"});
  ASSERT_TRUE(child.waitForStarted(10000));
  ASSERT_TRUE(child.waitForReadyRead(20000)) << child.readAllStandardError().toStdString();
  ASSERT_EQ(child.readAllStandardOutput(), "entered\n");
  QTest::qWait(1000);
  child.kill();
  ASSERT_TRUE(child.waitForFinished(10000));
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

  Evaluate("6*7");
  const std::u16string report = output->Text();
  OpenWindow(FormNumora::Options{false, QDir(data.path()).filePath("Numora")});
  WaitForWholeHistory();
  EXPECT_EQ(output->Text(), report);
  EXPECT_EQ(Recalled(), std::vector<std::u16string>{u"6*7"});
}

// A file system that really fills: a tmpfs of 64 KiB, or a limit on the size of the files this
// process writes. Fill leaves no room beyond the end of the history file's last block (the
// tmpfs) or 5 bytes past its end (the limit), so that a save's write starts and then fails; Free
// gives the room back.
class SmallFileSystem {
 public:
  enum Kind { kTmpfs, kFileSizeLimit };
  SmallFileSystem(Kind kind, QString folder) : kind_(kind), folder_(std::move(folder)) {}
  ~SmallFileSystem() { Free(); }

  void Fill(const QString& history) {
    if (kind_ == kFileSizeLimit) {
      const rlimit limit{static_cast<rlim_t>(QFileInfo(history).size() + 5), RLIM_INFINITY};
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
      return;
    }
    QFile filler(Filler());
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    while (filler.write(block) > 0) {
    }
    while (filler.write(block.left(1)) > 0) {
    }
  }
  void Free() {
    if (kind_ == kFileSizeLimit) {
      const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    } else {
      QFile::remove(Filler());
    }
  }

 private:
  QString Filler() const { return QDir(folder_).filePath("filler"); }
  Kind kind_;
  QString folder_;
};

// A full disk never empties the history nor replaces a good file by a worse one: a save that
// fails leaves the file as it was, byte for byte, says so in the window's title and once on
// standard error, and is tried again with the next changes, which clears the title once it
// succeeds. The window then closes while the disk is still full, or the disk is freed and the
// user goes on, or the user edits the output box while it is full (a save of the whole file).
// Each row runs in a child process of its own, which mounts the tmpfs or sets the limit.
struct FullDiskRow {
  const char* name;
  SmallFileSystem::Kind kind;
  enum Then { kQuitWhileFull, kFreeAndEnter, kEditWhileFull } then;
};

void PrintTo(const FullDiskRow& row, std::ostream* os) {
  *os << row.name;
}

class FullDiskTest : public SavedHistoryTest, public ::testing::WithParamInterface<FullDiskRow> {
 protected:
  // Runs this test's row again in a child process on a small file system of `kind`, and waits
  // for it, at most two minutes.
  void RunInChild(SmallFileSystem::Kind kind) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NUMORA_TEST_SMALL_FILE_SYSTEM",
               (kind == SmallFileSystem::kTmpfs ? "tmpfs:" : "limit:") + folder.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=%1.%2")
             .arg(QString::fromLatin1(test.test_suite_name()), QString::fromLatin1(test.name()))});
    ASSERT_TRUE(child.waitForStarted(10000));
    if (!child.waitForFinished(120000)) {
      child.kill();
      child.waitForFinished(10000);
      FAIL() << "the child did not end within two minutes:\n" << child.readAll().toStdString();
    }
    const std::string said = child.readAll().toStdString();
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 77) {
      GTEST_SKIP() << said;
    }
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << said;
    EXPECT_EQ(child.exitCode(), 0) << said;
    EXPECT_NE(said.find("[  PASSED  ] 1 test"), std::string::npos) << said;
  }
};

TEST_P(FullDiskTest, NeverEmptiesTheHistory) {
  const FullDiskRow& row = GetParam();
  const char* const setting = std::getenv("NUMORA_TEST_SMALL_FILE_SYSTEM");
  if (setting == nullptr) {
    RunInChild(row.kind);
    return;
  }
  const QString folder = QString::fromLocal8Bit(setting + 6);
  const QString path = QDir(folder).filePath("history");
  const auto bytes = [&] {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const auto notSaved = [this] { return form->windowTitle().contains("not being saved"); };
  SmallFileSystem disk(row.kind, folder);
  OpenWindow(FormNumora::Options{false, folder});
  WaitForWholeHistory();
  Evaluate("1+1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return bytes().contains("1 + 1\n 2\n\n"); }, 10000));
  ASSERT_EQ(form->windowTitle(), "Numora");
  std::vector<std::u16string> recalled{u"1+1"};  // newest first

  CapturedStderr err;
  disk.Fill(path);
  // Entries go on until a save fails: the tmpfs has room left in the history file's last block.
  // Each is a sum of 200 terms, so that a few of them fill that block.
  QByteArray good = bytes();
  std::u16string savedOutput = output->Text();
  std::vector<std::u16string> savedRecalled = recalled;
  for (int i = 2; !notSaved() && i < 100; ++i) {
    const QString entry = (QStringLiteral("%1+").repeated(199) + QStringLiteral("%1")).arg(i);
    const QByteArray report =
        (QStringLiteral("%1 + ").repeated(199) + QStringLiteral("%1\n %2\n\n"))
            .arg(i)
            .arg(200 * i)
            .toUtf8();
    Evaluate(entry);
    recalled.insert(recalled.begin(), entry.toStdU16String());
    ASSERT_TRUE(QTest::qWaitFor([&] { return notSaved() || bytes().contains(report); }, 10000));
    if (!notSaved()) {
      good = bytes();
      savedOutput = output->Text();
      savedRecalled = recalled;
    }
  }
  ASSERT_TRUE(notSaved()) << form->windowTitle().toStdString();
  EXPECT_EQ(bytes(), good);
  if (row.then == FullDiskRow::kEditWhileFull) {
    Run(Step{Step::kTypeIntoOutput, "note "});
  } else {
    Evaluate("9*9");
    recalled.insert(recalled.begin(), u"9*9");
  }
  // That save is tried, and fails as well.
  QTest::qWait(2000);
  EXPECT_EQ(bytes(), good);
  EXPECT_FALSE(QFile::exists(path + ".new"));
  EXPECT_TRUE(notSaved()) << form->windowTitle().toStdString();

  std::u16string expected = savedOutput;
  if (row.then == FullDiskRow::kQuitWhileFull) {
    form.reset();
    EXPECT_EQ(bytes(), good);
    recalled = savedRecalled;
  } else {
    disk.Free();
    Evaluate("4*4");
    recalled.insert(recalled.begin(), u"4*4");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->windowTitle() == "Numora"; }, 10000))
        << form->windowTitle().toStdString();
    expected = output->Text();
    form.reset();
  }
  const std::string said = err.Text();
  EXPECT_NE(said.find("cannot save the history"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;

  disk.Free();
  {
    CapturedStderr quiet;
    OpenWindow(FormNumora::Options{false, folder});
    WaitForWholeHistory();
    EXPECT_EQ(quiet.Text(), "");
  }
  EXPECT_EQ(output->Text(), expected);
  EXPECT_EQ(Recalled(100), recalled);
  EXPECT_EQ(form->windowTitle(), "Numora");
  EXPECT_FALSE(QFile::exists(path + ".bad"));
}

INSTANTIATE_TEST_SUITE_P(
    History, FullDiskTest,
    ::testing::Values(
        FullDiskRow{"TmpfsQuitWhileFull", SmallFileSystem::kTmpfs, FullDiskRow::kQuitWhileFull},
        FullDiskRow{"TmpfsFreedThenEnter", SmallFileSystem::kTmpfs, FullDiskRow::kFreeAndEnter},
        FullDiskRow{"TmpfsEditWhileFull", SmallFileSystem::kTmpfs, FullDiskRow::kEditWhileFull},
        FullDiskRow{"LimitQuitWhileFull", SmallFileSystem::kFileSizeLimit,
                    FullDiskRow::kQuitWhileFull},
        FullDiskRow{"LimitFreedThenEnter", SmallFileSystem::kFileSizeLimit,
                    FullDiskRow::kFreeAndEnter},
        FullDiskRow{"LimitEditWhileFull", SmallFileSystem::kFileSizeLimit,
                    FullDiskRow::kEditWhileFull}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder that cannot take the history, a file standing in its place or a folder that cannot
// be written: every save fails, the title says so from the first Enter on, standard error says
// it once, and the window goes on as ever.
struct UnwritableFolderRow {
  const char* name;
  bool fileInItsPlace;
};

void PrintTo(const UnwritableFolderRow& row, std::ostream* os) {
  *os << row.name;
}

class UnwritableFolderTest : public SavedHistoryTest,
                             public ::testing::WithParamInterface<UnwritableFolderRow> {};

TEST_P(UnwritableFolderTest, SaysInTheTitleThatNothingIsSaved) {
  QTemporaryDir scratch;
  const QString folder = scratch.filePath("Numora");
  if (GetParam().fileInItsPlace) {
    QFile file(folder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  } else {
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0) {
      GTEST_SKIP() << "folders are writable whatever their permissions";
    }
  }
  CapturedStderr err;
  OpenWindow(FormNumora::Options{false, folder});
  WaitForWholeHistory();
  Evaluate("1+1");
  EXPECT_TRUE(
      QTest::qWaitFor([this] { return form->windowTitle().contains("not being saved"); }, 10000))
      << form->windowTitle().toStdString();
  Evaluate("2+2");
  QTest::qWait(600);
  EXPECT_EQ(output->Text(), Lines({u"2 + 2", u" 4", u"", u"1 + 1", u" 2", u"", u""}));
  form.reset();
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const std::string said = err.Text();
  EXPECT_NE(said.find("cannot save the history"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

INSTANTIATE_TEST_SUITE_P(History, UnwritableFolderTest,
                         ::testing::Values(UnwritableFolderRow{"AFileInItsPlace", true},
                                           UnwritableFolderRow{"AReadOnlyFolder", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the user changes in the output box is saved as the stretch changed, in place of what stood
// there, once the box has been left alone for a second or at once when the window closes; the
// next window shows the box as it was. The history of these rows has a line of 200,000
// characters, which the box holds in pieces, between short lines packed into long paragraphs,
// so that places in the box and in the saved text differ by more than the line breaks.
struct EditRow {
  const char* name;
  const char* from;  // the edit starts at this text of the box; "" at the top, nullptr at the end
  int selected;      // characters selected from there, -1 to the end
  // Typed from there: '\n' is Enter, '\b' Backspace, '\x7f' Delete, '\x16' Ctrl+V of two lines,
  // '\x1a' Ctrl+Z.
  const char* keys;
  std::optional<Step> then;  // done before the edit is saved
  bool quitAtOnce = false;   // the window is closed right after, not left alone first
};

void PrintTo(const EditRow& row, std::ostream* os) {
  *os << row.name;
}

class EditTest : public SavedHistoryTest, public ::testing::WithParamInterface<EditRow> {};

TEST_P(EditTest, TheNextWindowShowsTheBoxAsItWas) {
  const EditRow& row = GetParam();
  QByteArray longLine = QByteArray("0123456789").repeated(20000);
  longLine.replace(100000, 3, "MID");
  longLine.replace(150000, 3, "FAR");
  QByteArray text = "first\n" + longLine + "\n";
  for (int k = 0; k < 3000; ++k) {
    text += "k=" + QByteArray::number(k) + " " + QByteArray::number(k * k) + "\n";
  }
  WriteHistory(kHeader + Record('T', text + "last\n"));
  Restart();
  ASSERT_EQ(OutputAsSaved(), QString::fromUtf8(text + "last\n"));

  const std::u16string before = output->Text();
  const std::size_t found =
      row.from == nullptr ? before.size() : before.find(QString(row.from).toStdU16String());
  ASSERT_NE(found, std::u16string::npos) << row.name;
  const QTextDocument& document = *output->document();
  QTextCursor cursor(output->document());
  cursor.setPosition(LongText::DocumentPosition(document, static_cast<qsizetype>(found)));
  if (row.selected != 0) {
    cursor.setPosition(
        row.selected < 0
            ? document.characterCount() - 1
            : LongText::DocumentPosition(document, static_cast<qsizetype>(found) + row.selected),
        QTextCursor::KeepAnchor);
  }
  output->setFocus();
  output->setTextCursor(cursor);
  QGuiApplication::clipboard()->setText("pasted\nlines");
  for (const char* key = row.keys; *key != '\0'; ++key) {
    switch (*key) {
      case '\n':
        QTest::keyClick(output, Qt::Key_Return);
        break;
      case '\b':
        QTest::keyClick(output, Qt::Key_Backspace);
        break;
      case '\x7f':
        QTest::keyClick(output, Qt::Key_Delete);
        break;
      case '\x16':
        QTest::keyClick(output, Qt::Key_V, Qt::ControlModifier);
        break;
      case '\x1a':
        QTest::keyClick(output, Qt::Key_Z, Qt::ControlModifier);
        break;
      default:
        QTest::keyClicks(output, QString(QChar::fromLatin1(*key)));
    }
  }
  if (row.then) {
    Run(*row.then);
  }
  const std::u16string shown = output->Text();
  ASSERT_TRUE(shown != before) << row.name;
  if (!row.quitAtOnce) {
    const QString saved = OutputAsSaved();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QString fault;
          std::optional<HistoryReader> reader = HistoryReader::Open(HistoryPath(), fault);
          return reader && reader->Finish().output == saved;
        },
        10000))
        << row.name;
  }
  Restart();
  EXPECT_TRUE(output->Text() == shown) << row.name;
  EXPECT_EQ(form->windowTitle(), "Numora");
  // The changes on the end of the file are soon written into it whole, by the window that made
  // them or, closed at once, by the next one. That write waits for two quiet seconds and then
  // for the disk's sync, which takes seconds of its own on a busy machine (the sanitizer suite).
  const auto compacted = [&] {
    QString fault;
    std::optional<HistoryReader> reader = HistoryReader::Open(HistoryPath(), fault);
    return reader && !reader->holdsChanges() && reader->Finish().output == OutputAsSaved();
  };
  EXPECT_TRUE(QTest::qWaitFor(compacted, 30000)) << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    History, EditTest,
    ::testing::Values(
        EditRow{"TypedOnTop", "", 0, "note ", std::nullopt},
        EditRow{"TypedAtTheEnd", nullptr, 0, "\nmore", std::nullopt},
        EditRow{"TypedBelowTheLongLine", "k=1500", 0, "x", std::nullopt},
        EditRow{"TypedInTheLongLinePastItsFirstPiece", "FAR", 0, "x", std::nullopt},
        EditRow{"DeletedAcrossThePiecesOfTheLongLine", "MID", 60000, "\x7f", std::nullopt},
        EditRow{"DeletedAcrossLines", "k=1500", 200, "\x7f", std::nullopt},
        EditRow{"BackspacedAtTheEnd", nullptr, 0, "\b\b\b", std::nullopt},
        EditRow{"AllReplaced", "", -1, "z", std::nullopt},
        EditRow{"LinesPasted", "k=700", 0, "\x16", std::nullopt},
        EditRow{"TypedPastedThenThePasteUndone", "k=700", 0, "abc\x16\x1a", std::nullopt},
        EditRow{"TypedThenAReportOnTop", "k=700", 0, "x", Step{Step::kEnter, "6*7"}},
        EditRow{"TypedThenACountAtTheEnd", "k=700", 0, "x", Step{Step::kCommand1}},
        EditRow{"TypedThenQuitAtOnce", "k=700", 0, "quick", std::nullopt, true},
        EditRow{"DeletedAcrossPiecesThenQuitAtOnce", "MID", 60000, "\x7f", std::nullopt, true},
        EditRow{"TypedThenAReportThenQuitAtOnce", "", 0, "x", Step{Step::kEnter, "6*7"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged file is kept aside as it is, with a ".bad" suffix; the window loads every whole
// record of it that stands anywhere in the file, says so in its title and in one line on standard
// error, and saves a new file of what it shows. A file that is not a history at all, or cannot be
// read, is moved aside and the window starts empty. Only the last append cut short at the very end,
// what a crash during a save leaves, is dropped without a word.
//
// The file of the table: two entries, then the output in two pieces as written whole, then a
// report and its entry added since.
const QByteArray kWhole = Record('K', "1+1", 1) + Record('K', "2*3", 2) +
                          Record('T', "2*3\n 6\n\n", 3) + Record('T', "1 + 1\n 2\n\n", 4);
const QByteArray kAdded = Record('P', "4*4\n 16\n\n", 5) + Record('K', "4*4", 6);
const QByteArray kFile = Header(Header().size() + kWhole.size()) + kWhole + kAdded;
// A change of the user's put on the end since: the report of 2*3 made a line "note".
const QByteArray kChange = Record('C', "9 8\nnote\n", 7);

// `bytes` with the first `text` after `after` changed to `to`.
QByteArray Changed(QByteArray bytes, const QByteArray& text, const QByteArray& to,
                   const QByteArray& after = {}) {
  const qsizetype at = bytes.indexOf(text, after.isEmpty() ? 0 : bytes.indexOf(after));
  return bytes.replace(at, text.size(), to);
}

struct DamageRow {
  const char* name;
  QByteArray bytes;
  enum Said { kNothing, kDamaged, kUnreadable } said;
  std::u16string output;                 // what the output box shows
  std::vector<std::u16string> recalled;  // what Up recalls, newest first
  bool readable = true;
};

void PrintTo(const DamageRow& row, std::ostream* os) {
  *os << row.name;
}

class DamageTest : public SavedHistoryTest, public ::testing::WithParamInterface<DamageRow> {};

TEST_P(DamageTest, LoadsWhatStandsWholeAndKeepsTheFileAside) {
  const DamageRow& row = GetParam();
  WriteHistory(row.bytes);
  if (!row.readable) {
    QFile::setPermissions(HistoryPath(), {});
    if (QFile(HistoryPath()).open(QIODevice::ReadOnly)) {
      GTEST_SKIP() << "files are readable whatever their permissions";
    }
  }
  std::string said;
  {
    CapturedStderr err;
    Restart();
    said = err.Text();
  }
  const QString aside = HistoryPath() + ".bad";
  EXPECT_EQ(output->Text(), row.output);
  EXPECT_EQ(Recalled(), row.recalled);
  if (row.said == DamageRow::kNothing) {
    EXPECT_EQ(said, "");
    EXPECT_FALSE(QFile::exists(aside));
    EXPECT_EQ(form->windowTitle(), "Numora");
    return;
  }
  EXPECT_NE(said.find(row.said == DamageRow::kDamaged ? "was damaged" : "cannot be read"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  if (row.said == DamageRow::kDamaged) {
    EXPECT_TRUE(form->windowTitle().contains("damaged") &&
                form->windowTitle().contains("history.bad"))
        << form->windowTitle().toStdString();
  }
  QFile kept(aside);
  kept.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), row.bytes);
  // What the window shows is saved anew, and the next window shows it without a word.
  Evaluate("2+2");
  const std::u16string shown = output->Text();
  {
    CapturedStderr err;
    Restart();
    said = err.Text();
  }
  EXPECT_EQ(output->Text(), shown);
  EXPECT_EQ(said, "");
}

const std::u16string kAll =
    Lines({u"4*4", u" 16", u"", u"2*3", u" 6", u"", u"1 + 1", u" 2", u"", u""});
const std::u16string kWithout44 = Lines({u"2*3", u" 6", u"", u"1 + 1", u" 2", u"", u""});
using Recall = std::vector<std::u16string>;

INSTANTIATE_TEST_SUITE_P(
    History, DamageTest,
    ::testing::Values(
        DamageRow{"Whole", kFile, DamageRow::kNothing, kAll, {u"4*4", u"2*3", u"1+1"}},
        DamageRow{"LastAppendCutInItsText",
                  kFile.chopped(2),
                  DamageRow::kNothing,
                  kAll,
                  {u"2*3", u"1+1"}},
        DamageRow{"LastAppendCutInItsHeaderLine",
                  kFile.chopped(9),
                  DamageRow::kNothing,
                  kAll,
                  {u"2*3", u"1+1"}},
        DamageRow{"FileCutInsideAPieceWrittenWhole",
                  kFile.left(kFile.indexOf("1 + 1\n 2") + 3),
                  DamageRow::kDamaged,
                  Lines({u"2*3", u" 6", u"", u""}),
                  {u"2*3", u"1+1"}},
        DamageRow{"FileCutInsideTheFirstEntry",
                  kFile.left(Header().size() + 10),
                  DamageRow::kDamaged,
                  u"",
                  {}},
        DamageRow{"ALengthMadeHugeInTheMiddle",
                  Changed(kFile, " 3 ", " 999999999 ", "K " + Hex16(0xaa) + " 2"),
                  DamageRow::kDamaged,
                  kAll,
                  {u"4*4", u"1+1"}},
        DamageRow{"ALengthOneShortInTheMiddle",
                  Changed(kFile, " 3 ", " 2 ", "K " + Hex16(0xaa) + " 2"),
                  DamageRow::kDamaged,
                  kAll,
                  {u"4*4", u"1+1"}},
        DamageRow{"AChangedByteInAPiece",
                  Changed(kFile, " 6\n", " 7\n"),
                  DamageRow::kDamaged,
                  Lines({u"4*4", u" 16", u"", u"1 + 1", u" 2", u"", u""}),
                  {u"4*4", u"2*3", u"1+1"}},
        DamageRow{"AChangedCheckSumInTheLastAppend",
                  kFile.chopped(4) + "0" + kFile.right(3),
                  DamageRow::kDamaged,
                  kAll,
                  {u"2*3", u"1+1"}},
        DamageRow{"AnUnknownKindInTheMiddle",
                  Changed(kFile, "P ", "Z "),
                  DamageRow::kDamaged,
                  kWithout44,
                  {u"4*4", u"2*3", u"1+1"}},
        DamageRow{"LongGarbageWithoutALineBreakAtTheEnd",
                  kFile + QByteArray(100, 'x'),
                  DamageRow::kDamaged,
                  kAll,
                  {u"4*4", u"2*3", u"1+1"}},
        DamageRow{"AnAppendedKindWithALongerHeaderLineThanAnyAtTheEnd",
                  kFile + "P " + QByteArray(80, '1'),
                  DamageRow::kDamaged,
                  kAll,
                  {u"4*4", u"2*3", u"1+1"}},
        DamageRow{"ShortGarbageAtTheEnd",
                  kFile + "xyz",
                  DamageRow::kDamaged,
                  kAll,
                  {u"4*4", u"2*3", u"1+1"}},
        DamageRow{"NulBytesInTheMiddle",
                  Changed(kFile, "4*4\n 16", QByteArray(7, '\0')),
                  DamageRow::kDamaged,
                  kWithout44,
                  {u"4*4", u"2*3", u"1+1"}},
        DamageRow{"AChangeOfTheUsersAtTheEnd",
                  kFile + kChange,
                  DamageRow::kNothing,
                  Lines({u"4*4", u" 16", u"", u"note", u"1 + 1", u" 2", u"", u""}),
                  {u"4*4", u"2*3", u"1+1"}},
        DamageRow{"AChangePastTheEndOfTheText",
                  kFile + Record('C', "99 5\nnote\n", 7),
                  DamageRow::kNothing,
                  kAll + u"note\r\n",
                  {u"4*4", u"2*3", u"1+1"}},
        DamageRow{"ALastChangeCutInItsText",
                  kFile + kChange.chopped(3),
                  DamageRow::kNothing,
                  kAll,
                  {u"4*4", u"2*3", u"1+1"}},
        DamageRow{"AChangeCutInTheMiddle",
                  kFile + kChange.chopped(3) + Record('K', "5*5", 8),
                  DamageRow::kDamaged,
                  kAll,
                  {u"5*5", u"4*4", u"2*3", u"1+1"}},
        DamageRow{"NotAHistory", "1+1\n 2\n", DamageRow::kUnreadable, u"", {}},
        DamageRow{"Empty", "", DamageRow::kUnreadable, u"", {}},
        DamageRow{"AnotherVersion",
                  "Numora history 3 00000000000000aa\n" + kWhole,
                  DamageRow::kUnreadable,
                  u"",
                  {}},
        DamageRow{"NotReadable", kFile, DamageRow::kUnreadable, u"", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A history file of Numora 0.3 (the records' format before each named its window) opens as it
// was, without a word, a save cut short at its end left out; the first save writes it in today's
// format, with the new report on top.
TEST_F(SavedHistoryTest, AFileOfTheFormerFormatOpensAsItWas) {
  const auto old = [](char kind, const QByteArray& text) {
    const auto sum =
        crc32(0L, reinterpret_cast<const Bytef*>(text.constData()), static_cast<uInt>(text.size()));
    return kind + (" " + QByteArray::number(text.size()) + " ") +
           QByteArray::number(static_cast<qulonglong>(sum), 16).rightJustified(8, '0') + "\n" +
           text;
  };
  WriteHistory("Numora history 1 00000000000000aa\n" + old('T', "1 + 1\n 2\n\n") + old('E', "1+1") +
               old('P', "2*3\n 6\n\n") + old('K', "2*3") + old('P', "9*9\n 81\n\n").chopped(3));
  std::string said;
  {
    CapturedStderr err;
    Restart();
    said = err.Text();
  }
  EXPECT_EQ(said, "");
  EXPECT_EQ(output->Text(), Lines({u"2*3", u" 6", u"", u"1 + 1", u" 2", u"", u""}));
  EXPECT_EQ(Recalled(), (std::vector<std::u16string>{u"2*3", u"1+1"}));
  QTest::keySequence(input, QKeySequence::SelectAll);
  Evaluate("4*4");
  ASSERT_TRUE(QTest::qWaitFor(
      [this] {
        const QByteArray bytes = ReadHistory();
        return bytes.startsWith("Numora history 2 ") && bytes.contains("4*4\n 16\n\n");
      },
      10000));
  const std::u16string shown = output->Text();
  Restart();
  EXPECT_EQ(output->Text(), shown);
  EXPECT_EQ(Recalled(), (std::vector<std::u16string>{u"4*4", u"2*3", u"1+1"}));
  EXPECT_FALSE(QFile::exists(HistoryPath() + ".bad"));
}

// Damage far down a long output, found only after the newest part is shown, takes only the piece
// it is in.
TEST_F(SavedHistoryTest, DamageFoundAfterTheFirstPartTakesOnlyItsPiece) {
  QByteArray pieces;
  QString expected;
  for (int i = 0; i < 20; ++i) {
    const QByteArray text = QByteArray(10000, static_cast<char>('a' + i)) + "\n";
    pieces += Record('T', text, i + 1);
    if (i != 18) {
      expected += QString::fromLatin1(text);
    }
  }
  QByteArray bytes = kHeader + pieces;
  bytes[bytes.size() - 15000] = '!';
  WriteHistory(bytes);
  std::string said;
  {
    CapturedStderr err;
    Restart();
    said = err.Text();
  }
  EXPECT_EQ(OutputAsSaved(), expected);
  EXPECT_NE(said.find("was damaged"), std::string::npos) << said;
  QFile kept(HistoryPath() + ".bad");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), bytes);
}

// Only the newest 16 Mi characters of the output are kept: the whole lines that fit.
TEST_F(SavedHistoryTest, AFilePastTheBoundKeepsItsNewestLines) {
  const QByteArray line = "1234567890abcdef\n";
  const qsizetype lines = History::kKeptOutput / line.size() + 100;
  QByteArray bytes = kHeader + Record('P', "newest\n");
  for (qsizetype i = 0; i < lines; i += 1000) {
    bytes += Record('T', line.repeated(std::min<qsizetype>(1000, lines - i)));
  }
  WriteHistory(bytes);
  Restart();
  const QString text = OutputAsSaved();
  const QString whole = "newest\n" + QString::fromLatin1(line.repeated(lines));
  EXPECT_LE(text.size(), History::kKeptOutput);
  EXPECT_GT(text.size(), History::kKeptOutput - line.size());
  EXPECT_TRUE(whole.startsWith(text));
  EXPECT_EQ(whole[text.size()], u'\n');

  // What is saved again is within the bound too.
  Evaluate("1+1");
  form.reset();
  EXPECT_LE(ReadHistory().size(), History::kKeptOutput + History::kKeptOutput / 64);
}

// The file's header line says how many of its bytes were written whole; the rest are appended.
qint64 WrittenWhole(const QByteArray& bytes) {
  return bytes.mid(kHeader.indexOf(' ', 17) + 1, 16).toLongLong(nullptr, 16);
}

// Appends go on the end of the file until the part appended since it was last written whole
// passes 1 MiB; the save after that writes it whole, and nothing of it is lost.
struct CompactionRow {
  const char* name;
  qsizetype appended;  // bytes of reports appended to the file as found
  bool writtenWhole;   // whether the next save writes it whole
};

void PrintTo(const CompactionRow& row, std::ostream* os) {
  *os << row.name;
}

class CompactionTest : public SavedHistoryTest,
                       public ::testing::WithParamInterface<CompactionRow> {};

TEST_P(CompactionTest, WritesTheFileWholeOnceTheAppendsPassTheBound) {
  const CompactionRow& row = GetParam();
  const QByteArray whole = Record('T', "6*7\n 42\n\n", 1);
  const QByteArray line = QByteArray(999, 'x') + "\n";
  const QByteArray appended = Record('P', line.repeated(row.appended / line.size()), 2);
  const QByteArray file = Header(kHeader.size() + whole.size()) + whole + appended;
  WriteHistory(file);
  Restart();
  const std::u16string before = output->Text();
  Evaluate("1+1");
  const QByteArray report = "1 + 1\n 2\n\n";
  ASSERT_TRUE(QTest::qWaitFor([&] { return ReadHistory().contains(report); }, 10000));
  const QByteArray saved = ReadHistory();
  if (row.writtenWhole) {
    EXPECT_EQ(WrittenWhole(saved), saved.size());
  } else {
    EXPECT_TRUE(saved.startsWith(file));
    EXPECT_EQ(WrittenWhole(saved), WrittenWhole(file));
  }
  Restart();
  const std::u16string shown = output->Text();
  EXPECT_TRUE(shown == Lines({u"1 + 1", u" 2", u"", u""}) + before)
      << "the next window shows " << shown.size() << " characters, not " << before.size() + 13;
}

INSTANTIATE_TEST_SUITE_P(History, CompactionTest,
                         ::testing::Values(CompactionRow{"BelowTheBoundAppends", 64 * 1024, false},
                                           CompactionRow{"PastTheBoundWritesWhole", 1100 * 1024,
                                                         true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of more than 1,000 entries (one that many windows added to, say) gives the newest 1,000
// for recall, and holds no more once it is written whole.
TEST_F(SavedHistoryTest, OfMoreThanAThousandEntriesTheNewestAreKept) {
  QByteArray file = kHeader + Record('T', "6*7\n 42\n\n", 1);
  for (int i = 1; i <= 1005; ++i) {
    file += Record('K', QByteArray::number(i), i + 1);
  }
  WriteHistory(file);
  Restart();
  const std::vector<std::u16string> recalled = Recalled(1010);
  ASSERT_EQ(recalled.size(), 1000u);
  EXPECT_EQ(recalled.front(), u"1005");
  EXPECT_EQ(recalled.back(), u"6");
  // An edit of the output box writes the file whole.
  Run(Step{Step::kTypeIntoOutput, "note "});
  ASSERT_TRUE(QTest::qWaitFor([&] { return ReadHistory().contains("note "); }, 10000));
  QString fault;
  std::optional<HistoryReader> reader = HistoryReader::Open(HistoryPath(), fault);
  ASSERT_TRUE(reader) << fault.toStdString();
  const History saved = reader->Finish();
  ASSERT_EQ(saved.recalled.size(), 1000);
  EXPECT_EQ(saved.recalled.front(), "6");
  EXPECT_EQ(saved.recalled.back(), "1005");
}

// Reports put on top of a full output keep what the whole text would keep, however the bound
// falls: inside the new reports, on the line break between them and the old text, or in the old
// text; and a first line longer than the bound is cut at the bound.
struct KeptRow {
  const char* name;
  qsizetype top;     // length of the new reports, each line 15 characters and a line break
  qsizetype output;  // length of the old text, lines of the same kind
  bool oneLine;      // the new reports are one line without breaks
};

class PrependKeptTest : public ::testing::TestWithParam<KeptRow> {};

TEST_P(PrependKeptTest, KeepsWhatTheWholeTextKeeps) {
  const KeptRow& row = GetParam();
  const auto lines = [](qsizetype length, QChar fill) {
    QString text = QString(15, fill) + u'\n';
    return text.repeated(length / 16) + QString(length % 16, fill);
  };
  const QString top = row.oneLine ? QString(row.top, u'7') : lines(row.top, u'n');
  QString output = lines(row.output, u'o');
  QString whole = top + output;
  KeepNewest(whole);
  PrependKept(output, top);
  EXPECT_EQ(output.size(), whole.size()) << row.name;
  EXPECT_TRUE(output == whole) << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    History, PrependKeptTest,
    ::testing::Values(KeptRow{"BothFit", 32, 64, false},
                      KeptRow{"TheOldTextIsCut", 16 * 10, History::kKeptOutput, false},
                      KeptRow{"TheBoundFallsOnTheBreakBetween", 16 * 4,
                              History::kKeptOutput - 16 * 4 + 1, false},
                      KeptRow{"TheNewReportsAreCut", History::kKeptOutput + 40, 64, false},
                      KeptRow{"AFirstLinePastTheBound", History::kKeptOutput + 3, 64, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A private window neither reads the history nor saves anything.
TEST_F(SavedHistoryTest, APrivateWindowReadsAndSavesNothing) {
  Evaluate("6*7");
  form.reset();
  const QByteArray saved = ReadHistory();
  ASSERT_FALSE(saved.isEmpty());

  Restart(true);
  EXPECT_EQ(output->Text(), u"");
  EXPECT_EQ(Recalled(), std::vector<std::u16string>{});
  Evaluate("1+1");
  Click(command1);
  form->close();
  form.reset();
  EXPECT_EQ(ReadHistory(), saved);
  EXPECT_EQ(QDir(historyFolder.path()).entryList(QDir::Files), QStringList{"history"});
  EXPECT_FALSE(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
}

// Two windows at once, typing in turn: each adds its own records, so a window opened after both
// have closed, in either order, shows every report of both, newest first, and recalls every
// entry. An edit of one window's output box replaces what that window showed and keeps the
// other's reports.
struct TwoWindowsRow {
  const char* name;
  bool firstClosesFirst;
  bool edit;  // the first window's user types into its output box before it closes
};

class TwoWindowsTest : public SavedHistoryTest,
                       public ::testing::WithParamInterface<TwoWindowsRow> {};

TEST_P(TwoWindowsTest, AThirdWindowShowsAndRecallsBoth) {
  const TwoWindowsRow& row = GetParam();
  auto other = std::make_unique<FormNumora>(FormNumora::Options{false, historyFolder.path()});
  other->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
  auto* otherInput = other->findChild<TextBox*>("TextInput");
  const auto enterIn = [&](TextBox* box, const QString& entry) {
    box->setFocus();
    QTest::keyClicks(box, entry);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ReadHistory().contains(entry.toUtf8()); }, 10000))
        << entry.toStdString();
  };
  enterIn(input, "1+1");
  enterIn(otherInput, "2+2");
  enterIn(input, "3+3");
  enterIn(otherInput, "4+4");
  if (row.edit) {
    Run(Step{Step::kTypeIntoOutput, "note "});
  }
  const std::u16string firstShows = output->Text();
  if (row.firstClosesFirst) {
    form.reset();
    other.reset();
  } else {
    other.reset();
    form.reset();
  }
  Restart();
  const std::u16string report[] = {u"", u"1 + 1\r\n 2\r\n\r\n", u"2 + 2\r\n 4\r\n\r\n",
                                   u"3 + 3\r\n 6\r\n\r\n", u"4 + 4\r\n 8\r\n\r\n"};
  if (row.edit) {
    const std::u16string shown = output->Text();
    EXPECT_NE(shown.find(firstShows), std::u16string::npos);
    EXPECT_EQ(shown.size(), firstShows.size() + report[2].size() + report[4].size());
    EXPECT_NE(shown.find(report[2]), std::u16string::npos);
    EXPECT_NE(shown.find(report[4]), std::u16string::npos);
  } else {
    EXPECT_EQ(output->Text(), report[4] + report[3] + report[2] + report[1]);
  }
  EXPECT_EQ(Recalled(), (std::vector<std::u16string>{u"4+4", u"3+3", u"2+2", u"1+1"}));
}

INSTANTIATE_TEST_SUITE_P(History, TwoWindowsTest,
                         ::testing::Values(TwoWindowsRow{"FirstClosesFirst", true, false},
                                           TwoWindowsRow{"SecondClosesFirst", false, false},
                                           TwoWindowsRow{"AnEditInTheFirst", false, true},
                                           TwoWindowsRow{"AnEditInTheFirstWhichClosesFirst", true,
                                                         true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace numora::test
