#include "window/FormNumora.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLatin1String>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/MathParser.h"
#include "runtime/NumberText.h"
#include "runtime/Text.h"
#include "window/LongText.h"
#include "window/StepsDialog.h"

namespace numora {

namespace {

// Control positions are laid out in twips; 15 twips make one device-independent pixel (1,440 twips
// and 96 pixels to the inch). Every measure of the window is a whole number of pixels.
constexpr int Px(int twips) {
  return twips / 15;
}

struct Place {
  int left, top, width, height;  // in twips
};

constexpr Place kTextInput{120, 360, 4455, 1455};
constexpr Place kTextOutput{120, 2280, 4455, 4575};
constexpr Place kTextDebug{4920, 2280, 1455, 4575};
constexpr Place kCommand1{5400, 360, 1335, 615};
constexpr Place kCommand2{7080, 360, 1335, 615};
constexpr Place kLabelInput{120, 120, 1095, 255};
constexpr Place kLabelOutput{120, 2040, 1575, 255};

constexpr bool WholePixels(Place p) {
  return p.left % 15 == 0 && p.top % 15 == 0 && p.width % 15 == 0 && p.height % 15 == 0;
}
static_assert(WholePixels(kTextInput) && WholePixels(kTextOutput) && WholePixels(kTextDebug) &&
              WholePixels(kCommand1) && WholePixels(kCommand2) && WholePixels(kLabelInput) &&
              WholePixels(kLabelOutput));
static_assert(Px(10665) == FormNumora::kClientWidth && Px(7020) == FormNumora::kClientHeight);

// A control takes its name and the name assistive tools announce, which starts with the caption
// it shows, or for a box the caption of its label (the token listing box has none and is named by
// what it holds), so that people who speak commands can call it by what they see. What it does
// is its tooltip and, for assistive tools, its description.
void Setup(QWidget* control, const char* name, const QString& accessibleName,
           const QString& whatItDoes = QString()) {
  control->setObjectName(QString::fromLatin1(name));
  control->setAccessibleName(accessibleName);
  control->setToolTip(whatItDoes);
  control->setAccessibleDescription(whatItDoes);
}

// The default places in pixels, and the room the window keeps around the column of the input and
// output boxes: right of it (the buttons, the token listing and the margin) and below the input
// box's top (the output box's label and the margin under the output box).
constexpr int kColumnWidth = Px(kTextInput.width);
constexpr int kRightOfColumn = FormNumora::kClientWidth - kColumnWidth;
constexpr int kAroundOutput = FormNumora::kClientHeight - Px(kTextOutput.height);
constexpr int kMargin = Px(kTextInput.left);
constexpr int kRightOfButtons =
    Px(kCommand2.left + kCommand2.width) - Px(kTextInput.left + kTextInput.width);
// The application's icon in the sizes of the desktop's icon theme, built into the program so
// that the window shows it whether or not the program is installed.
QIcon ApplicationIcon() {
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/%1x%1/org.numora.Numora.png").arg(size),
                 QSize(size, size));
  }
  return icon;
}

// Assistive tools see the calculator's window as a window (a plain widget would be a filler),
// named by its caption.
QAccessibleInterface* WindowAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String(FormNumora::staticMetaObject.className())) {
    if (auto* form = qobject_cast<FormNumora*>(object)) {
      return new QAccessibleWidget(form, QAccessible::Window);
    }
  }
  return nullptr;
}

// Ctrl+Q ends the program, whatever the platform binds to Quit besides.
QList<QKeySequence> QuitKeys() {
  QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
  const QKeySequence ctrlQ(Qt::CTRL | Qt::Key_Q);
  if (!keys.contains(ctrlQ)) {
    keys.append(ctrlQ);
  }
  return keys;
}

constexpr std::int16_t kCounterMax = std::numeric_limits<std::int16_t>::max();

// What the window writes into the history is saved this long after the first of it, the user's
// own changes of the output box once it has been left alone this long.
constexpr int kSaveDelay = 250;       // ms
constexpr int kEditSaveDelay = 1000;  // ms

}  // namespace

// The window is built with every control in its place, then loaded; the focus starts in the
// empty input box, so that the first keystrokes are an entry. The tab order still starts at the
// output box.
FormNumora::FormNumora(QWidget* parent) : FormNumora(Options{}, parent) {}

FormNumora::FormNumora(const Options& options, QWidget* parent)
    : QWidget(parent),
      textInput_(new TextBox(this)),
      textOutput_(new TextBox(this)),
      textDebug_(new TextBox(this)),
      command1_(new QPushButton(QStringLiteral("Command1"), this)),
      command2_(new QPushButton(QStringLiteral("Command2"), this)),
      labelInput_(new QLabel(QStringLiteral("Input"), this)),
      labelOutput_(new QLabel(QStringLiteral("Output"), this)),
      copyResult_(new QAction(tr("Copy Result"), this)),
      showSteps_(new QAction(tr("Show Steps"), this)),
      quit_(new QAction(tr("Quit"), this)),
      listing_(textDebug_),
      parser_(&listing_) {
  static const bool accessibleWindow = [] {
    QAccessible::installFactory(WindowAccessible);
    return true;
  }();
  (void)accessibleWindow;
  setWindowTitle(QStringLiteral("Numora"));
  // The icon is decoded in all its sizes once the event loop runs: the window is mapped with every
  // control and text in place first, and only the window manager's decoration waits for the icon
  // (bench/README, "Start-up: where the time goes").
  QTimer::singleShot(0, this, [this] { setWindowIcon(ApplicationIcon()); });

  Setup(textInput_, "TextInput", tr("Input"),
        tr("Type an expression, such as (3 + 2)*5, and press Enter to evaluate it"));
  Setup(textOutput_, "TextOutput", tr("Output"),
        tr("Every report so far, the newest on top: the expression and its value, or its errors"));
  Setup(textDebug_, "TextDebug", tr("Token listing"),
        tr("The tokens of the last expression, one a line: N number, L name, S symbol"));
  Setup(command1_, "Command1", tr("Command1, count up to ten"),
        tr("Counts up to ten in the output box"));
  Setup(command2_, "Command2", tr("Command2, evaluate (3 + 2)*5"), tr("Evaluates (3 + 2)*5"));
  Setup(labelInput_, "LabelInput", tr("Input"));
  Setup(labelOutput_, "LabelOutput", tr("Output"));
  labelInput_->setBuddy(textInput_);
  labelOutput_->setBuddy(textOutput_);

  textInput_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  textOutput_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  textDebug_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  command1_->setAutoDefault(false);
  command2_->setAutoDefault(false);

  textDebug_->SetText(u"Text1");
  FitToFont();
  OpenWithinScreen();

  setTabOrder(textOutput_, textInput_);
  setTabOrder(textInput_, command1_);
  setTabOrder(command1_, command2_);
  setTabOrder(command2_, textDebug_);

  connect(textInput_, &TextBox::keyUp, this, [this](int key) { TextInputKeyUp(key); });
  connect(textInput_, &TextBox::stepBack, this, [this] { Recall(true); });
  connect(textInput_, &TextBox::stepForward, this, [this] { Recall(false); });
  connect(command1_, &QPushButton::clicked, this, &FormNumora::Command1Click);
  connect(command2_, &QPushButton::clicked, this, &FormNumora::Command2Click);

  copyResult_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  copyResult_->setEnabled(false);
  connect(copyResult_, &QAction::triggered, this, &FormNumora::CopyResult);
  addAction(copyResult_);
  textOutput_->AddContextAction(copyResult_);
  showSteps_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  showSteps_->setEnabled(false);
  connect(showSteps_, &QAction::triggered, this, &FormNumora::ShowSteps);
  addAction(showSteps_);
  textOutput_->AddContextAction(showSteps_);
  quit_->setShortcuts(QuitKeys());
  connect(quit_, &QAction::triggered, qApp, &QCoreApplication::quit);
  addAction(quit_);

  Load();
  textInput_->setFocus(Qt::OtherFocusReason);

  if (!options.privateMode) {
    const QString folder = options.historyFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                               : options.historyFolder;
    historyPath_ = QDir(folder).filePath(QLatin1String(kHistoryFile));
    saver_ = std::make_unique<HistorySaver>(historyPath_, [this](const HistorySaver::Notice& n) {
      QMetaObject::invokeMethod(
          this, [this, n] { TakeNotice(n); }, Qt::QueuedConnection);
    });
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(kSaveDelay);
    connect(&saveTimer_, &QTimer::timeout, this, [this] { SaveNow(false); });
    editTimer_.setSingleShot(true);
    editTimer_.setInterval(kEditSaveDelay);
    connect(&editTimer_, &QTimer::timeout, this, [this] { SaveNow(true); });
    // The user's changes make one stretch of the box, from the first place changed to the last;
    // what the window writes itself is told to the saver as it is written.
    connect(textOutput_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
              if (writingOutput_) {
                return;
              }
              outputEdited_ = true;
              editTimer_.start();
              const int end = position + added;
              if (editFrom_ < 0) {
                editFrom_ = position;
                editTo_ = end;
                return;
              }
              editFrom_ = std::min(editFrom_, position);
              editTo_ = editTo_ >= position + removed ? editTo_ + added - removed : end;
            });
    // The history is read once the event loop runs, before the window's first paint: the window
    // is mapped as soon as without a history, and shows the newest reports when it first shows.
    QTimer::singleShot(0, this, [this] {
      if (!historyStarted_) {
        ReadHistory();
      }
    });
  } else {
    historyStarted_ = true;
  }
}

// Whatever is not saved yet is saved before the window goes.
FormNumora::~FormNumora() {
  if (saver_ != nullptr) {
    if (!historyStarted_) {
      ReadHistory();
    }
    if (restRead_.valid()) {
      TakeRestOfHistory(restRead_.get());
    }
    SaveNow(true);
  }
}

// Closing the window hands everything not yet saved to the saver.
void FormNumora::closeEvent(QCloseEvent* event) {
  if (saver_ != nullptr) {
    SaveNow(true);
  }
  QWidget::closeEvent(event);
}

// The history's newest reports go into the output box at once; the rest of the output text and
// the recall list follow once they are read. A history file that is not what Numora wrote is put
// aside and the window starts empty.
void FormNumora::ReadHistory() {
  historyStarted_ = true;
  QString fault;
  std::optional<HistoryReader> reader = HistoryReader::Open(historyPath_, fault);
  if (!reader) {
    StartEmpty(fault);
    return;
  }
  const History& first = reader->first();
  if (!first.output.isEmpty()) {
    writingOutput_ = true;
    textOutput_->SetText(
        std::u16string_view(reinterpret_cast<const char16_t*>(first.output.utf16()),
                            static_cast<std::size_t>(first.output.size())));
    writingOutput_ = false;
    outputLength_ = first.output.size();
  }
  reader_ = std::move(reader);
  if (!reader_->HasRest()) {
    TakeRestOfHistory(reader_->Finish());
    AppendRestOfHistory();
    return;
  }
  // The rest is checked and read on a thread of its own while the window comes up.
  restRead_ = std::async(std::launch::async, [this] {
    History whole = reader_->Finish();
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (restRead_.valid()) {
            TakeRestOfHistory(restRead_.get());
            AppendRestOfHistory();
          }
        },
        Qt::QueuedConnection);
    return whole;
  });
}

// The saver starts from what the window read; the text goes into the output box a part at a time,
// between the user's keys. A file found damaged is kept aside as it is, and the window goes on
// with every record that could be read, and says so.
void FormNumora::TakeRestOfHistory(History whole) {
  const QString shown = reader_->first().output;
  const QString damage = reader_->damage();
  const std::uint64_t seen = reader_->seen();
  const bool holdsChanges = reader_->holdsChanges();
  reader_.reset();
  if (!damage.isEmpty() && !whole.output.startsWith(shown)) {
    // What came in from the file was damaged: the box starts again from what could be read, and
    // what was done in the moment since goes with it.
    writingOutput_ = true;
    textOutput_->SetText(u"");
    writingOutput_ = false;
    outputLength_ = 0;
    outputEdited_ = false;
    editFrom_ = -1;
    editTo_ = -1;
    editTimer_.stop();
    recalled_.clear();
    recallAt_ = 0;
    saver_->Discard();
    restOfOutput_ = whole.output;
  } else {
    restOfOutput_ = whole.output.mid(shown.size());
  }
  restAt_ = 0;
  // The saved entries go before any the user has made since the window opened.
  const bool atEnd = recallAt_ == recalled_.size();
  for (qsizetype i = whole.recalled.size(); i-- > 0 && recalled_.size() < kRecalled;) {
    recalled_.push_front(ToU16(whole.recalled[i]));
    ++recallAt_;
  }
  if (atEnd) {
    recallAt_ = recalled_.size();
  }
  if (!damage.isEmpty()) {
    const QString aside = HistoryReader::PutAside(historyPath_, true);
    std::fprintf(stderr,
                 "numora: the history in %s was damaged (%s); what could be read is kept%s\n",
                 QFile::encodeName(historyPath_).constData(), damage.toLocal8Bit().constData(),
                 QFile::encodeName(aside.isEmpty() ? QString() : ", the damaged file as " + aside)
                     .constData());
    TakeNotice({HistorySaver::Notice::kDamaged, aside});
  }
  saver_->Begin(seen, !damage.isEmpty(), holdsChanges);
}

// A part of the output text goes in at a time, ending at a line break where there is one, until
// it is all in.
void FormNumora::AppendRestOfHistory() {
  constexpr qsizetype kPart = 256 * 1024;
  if (restAt_ >= restOfOutput_.size()) {
    restOfOutput_.clear();
    restAt_ = 0;
    return;
  }
  qsizetype length = restOfOutput_.size() - restAt_;
  if (length > kPart) {
    const qsizetype lineEnd = restOfOutput_.lastIndexOf(u'\n', restAt_ + kPart);
    length = lineEnd > restAt_ ? lineEnd + 1 - restAt_ : kPart;
    if (restOfOutput_[restAt_ + length - 1].isHighSurrogate()) {
      --length;
    }
  }
  const int scroll = textOutput_->verticalScrollBar()->value();
  writingOutput_ = true;
  textOutput_->Append(restOfOutput_.mid(restAt_, length));
  writingOutput_ = false;
  outputLength_ += length;
  textOutput_->verticalScrollBar()->setValue(scroll);
  restAt_ += length;
  QTimer::singleShot(0, this, [this] { AppendRestOfHistory(); });
}

// A history file that could not be read is kept aside, and the window says so once.
void FormNumora::StartEmpty(const QString& fault) {
  const QString aside = HistoryReader::PutAside(historyPath_);
  const QString kept = aside.isEmpty() ? QString() : QStringLiteral(", kept as ") + aside;
  std::fprintf(stderr, "numora: the history in %s cannot be read (%s%s); starting empty\n",
               QFile::encodeName(historyPath_).constData(), fault.toLocal8Bit().constData(),
               QFile::encodeName(kept).constData());
  saver_->Begin(0);
}

// The window's title says, in one line, when the history is not being saved and why, until a
// save succeeds; else when a damaged file was found and kept aside.
void FormNumora::TakeNotice(const HistorySaver::Notice& notice) {
  switch (notice.what) {
    case HistorySaver::Notice::kNotSaved:
      saveFault_ = notice.text;
      break;
    case HistorySaver::Notice::kSaved:
      saveFault_.clear();
      break;
    case HistorySaver::Notice::kDamaged:
      damagedAside_ = notice.text.isEmpty() ? QStringLiteral("?") : notice.text;
      break;
  }
  QString title = QStringLiteral("Numora");
  if (!saveFault_.isEmpty()) {
    title += tr(" – the history is not being saved: %1").arg(saveFault_);
  } else if (!damagedAside_.isEmpty()) {
    title += tr(" – the history was damaged; what could be read is kept, the damaged file as %1")
                 .arg(QFileInfo(damagedAside_).fileName());
  }
  setWindowTitle(title);
}

// The changes of the history are handed to the saver a little after the first of them, so that a
// burst of keys is saved at once, and always within a second.
void FormNumora::SaveSoon() {
  if (!saveTimer_.isActive()) {
    saveTimer_.start();
  }
}

// What the window wrote is handed to the saver, and with `edits` what the user changed in the
// output box (that waits until the user has left the box alone for a moment, or the window
// closes).
void FormNumora::SaveNow(bool edits) {
  saveTimer_.stop();
  if (edits) {
    SaveEdit();
  }
  saver_->Save();
}

// The stretch the user changed is read out of the box and goes to the saver in place of what
// stood there before: where it starts, how much went and what came, all counted in the text as
// the history holds it. What lies outside the stretch is the same in the box and in the history,
// so that only the stretch is read however long the box's text is.
void FormNumora::SaveEdit() {
  if (!outputEdited_) {
    return;
  }
  editTimer_.stop();
  const QTextDocument& document = *textOutput_->document();
  const int end = document.characterCount() - 1;
  const int from = std::clamp(editFrom_, 0, end);
  const int to = std::clamp(editTo_, from, end);
  const qsizetype at = LongText::PlainPosition(document, from);
  const qsizetype changed = LongText::PlainPosition(document, to) - at;
  const qsizetype length = LongText::PlainPosition(document, end);
  const std::u16string inserted = LongText::Read(document, from, to);
  saver_->Edit(at, std::max<qsizetype>(outputLength_ - length + changed, 0), ToQString(inserted));
  outputLength_ = length;
  outputEdited_ = false;
  editFrom_ = -1;
  editTo_ = -1;
}

// The window's measures grow with the font, all in proportion, as far as the widest caption
// needs; at the standard font they are the default ones. The minimum size leaves each box room
// for a few characters on a few lines beside the buttons and captions at their full size.
void FormNumora::FitToFont() {
  double scale = 1.0;
  const auto need = [&scale](QWidget* control, int width, int height) {
    const QSize hint = control->sizeHint();
    scale = std::max({scale, static_cast<double>(hint.width()) / width,
                      static_cast<double>(hint.height()) / height});
  };
  need(command1_, Px(kCommand1.width), Px(kCommand1.height));
  need(command2_, Px(kCommand2.width), Px(kCommand2.height));
  // A label reaches down to its box's top edge.
  need(labelInput_, Px(kLabelInput.width), Px(kTextInput.top - kLabelInput.top));
  need(labelOutput_, Px(kLabelOutput.width), Px(kTextOutput.top - kLabelOutput.top));
  scale_ = scale;
  const QFontMetrics metrics(textInput_->font());
  const int frame = 2 * textInput_->frameWidth();
  const int scrollBar = textInput_->verticalScrollBar()->sizeHint().width();
  minColumn_ = metrics.averageCharWidth() * 12 + frame + scrollBar;
  minOutput_ = metrics.lineSpacing() * 3 + frame;
  setMinimumSize(Scaled(2 * kMargin + kRightOfButtons) + minColumn_,
                 Scaled(kAroundOutput) + minOutput_);
  Arrange();
}

// A default measure, in pixels, at the window's scale.
int FormNumora::Scaled(int pixels) const {
  return static_cast<int>(std::lround(pixels * scale_));
}

// The controls stand where the default places them, in proportion to the font; the input and
// output boxes take any width the window has beyond that, the output and token listing boxes
// any height, and the buttons and the token listing stay beside the boxes. Narrower than the
// default, the boxes give up width down to their minimum.
void FormNumora::Arrange() {
  const int column = std::max(minColumn_, width() - Scaled(kRightOfColumn));
  const int shift = column - Scaled(kColumnWidth);
  const int outputHeight = std::max(minOutput_, height() - Scaled(kAroundOutput));
  const auto place = [this](QWidget* control, Place at, int dx, int w, int h) {
    control->setGeometry(Scaled(Px(at.left)) + dx, Scaled(Px(at.top)), w, h);
  };
  // A label stands on the top edge of its box, as in the default.
  const auto labelHeight = [this](Place label, Place box) {
    return Scaled(Px(box.top)) - Scaled(Px(label.top)) + 1;
  };
  place(labelInput_, kLabelInput, 0, Scaled(Px(kLabelInput.width)),
        labelHeight(kLabelInput, kTextInput));
  place(textInput_, kTextInput, 0, column, Scaled(Px(kTextInput.height)));
  place(command1_, kCommand1, shift, Scaled(Px(kCommand1.width)), Scaled(Px(kCommand1.height)));
  place(command2_, kCommand2, shift, Scaled(Px(kCommand2.width)), Scaled(Px(kCommand2.height)));
  place(labelOutput_, kLabelOutput, 0, Scaled(Px(kLabelOutput.width)),
        labelHeight(kLabelOutput, kTextOutput));
  place(textOutput_, kTextOutput, 0, column, outputHeight);
  place(textDebug_, kTextDebug, shift, Scaled(Px(kTextDebug.width)), outputHeight);
}

// The window opens at its default size, or as much of it as the screen has room for.
void FormNumora::OpenWithinScreen() {
  QSize size(Scaled(kClientWidth), Scaled(kClientHeight));
  if (const QScreen* shown = screen()) {
    size = size.boundedTo(shown->availableSize());
  }
  resize(size.expandedTo(minimumSize()));
}

// Once shown, the window's frame is known: the window with its frame is kept within the screen's
// free area, as far as its minimum size allows.
void FormNumora::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  const QScreen* shown = screen();
  if (shown == nullptr || isMaximized() || isFullScreen()) {
    return;
  }
  const QRect available = shown->availableGeometry();
  const QSize frame = frameGeometry().size() - size();
  const QSize fits = (available.size() - frame).boundedTo(size()).expandedTo(minimumSize());
  if (fits != size()) {
    resize(fits);
  }
  QRect placed = frameGeometry();
  placed.moveRight(std::min(placed.right(), available.right()));
  placed.moveBottom(std::min(placed.bottom(), available.bottom()));
  placed.moveLeft(std::max(placed.left(), available.left()));
  placed.moveTop(std::max(placed.top(), available.top()));
  if (placed.topLeft() != frameGeometry().topLeft()) {
    move(placed.topLeft());
  }
}

// At every size the controls are arranged again.
void FormNumora::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Arrange();
}

// A new font for the window, or for the whole desktop, fits the window to it again.
void FormNumora::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
    FitToFont();
  }
}

// The input box opens empty, showing the prompt as its placeholder until something is typed; the
// prompt is never part of an entry.
void FormNumora::Load() {
  textInput_->setPlaceholderText(tr("Enter Expression Here"));
}

// When Enter goes up in the input box, the line break it put in is taken out again, so that Enter
// anywhere in an entry evaluates the whole entry. Every other line break separates entries: each
// line in turn is evaluated and its report goes on top of the output box, the last line's report
// newest. The input box then holds the last line's entry, wholly selected, and the token listing
// shows its tokens. A box with no entry in it, empty or blanks only, makes no report: Enter then
// only takes its line break out again, and the count stays. Other keys do nothing here.
void FormNumora::TextInputKeyUp(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) {
    return;
  }
  bool enterBreak = false;
  const std::u16string boxText = textInput_->TextWithoutEnterBreak(enterBreak);
  const std::vector<std::u16string_view> entries = EntryLines(boxText);
  if (entries.size() == 1 && entries.front().empty()) {
    textInput_->TakeOutEnterBreak();
    return;
  }
  // The count of characters read, line breaks included, plus one; it stops at 32,767.
  const std::size_t read = boxText.size() + (enterBreak ? 2 : 0) + 1;

  // Only the last entry's tokens are listed: the listing of each earlier one would be replaced at
  // once. The reports are written one after another into one text, each ending where `ends` says.
  QString reports;
  std::vector<qsizetype> ends;
  ends.reserve(entries.size());
  parser_.SetListing(nullptr);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i + 1 == entries.size()) {
      parser_.SetListing(&listing_);
      newestAnswer_ = answer_;
    }
    Evaluate(entries[i]);
    WriteReportOn(parser_.last(), reports);
    ends.push_back(reports.size());
    kept += Keep(entries[i]) ? 1 : 0;
  }
  static_assert(kRecalled == static_cast<std::size_t>(History::kKeptEntries));
  // The history keeps as many entries as Up and Down recall: of a paste of many lines only the
  // last of them go to the saver, which then has no more to write, nor to finish at the quit,
  // than the list holds.
  if (saver_ != nullptr) {
    for (std::size_t i = recalled_.size() - std::min(kept, recalled_.size()); i < recalled_.size();
         ++i) {
      saver_->Keep(ToQString(recalled_[i]));
    }
  }
  // The count follows the newest report: the characters read, or that report's faults.
  SetCounter(read);
  Newest(parser_.last());
  const std::u16string_view last = entries.back();
  newestEntry_ = last;
  recallAt_ =
      !recalled_.empty() && recalled_.back() == last ? recalled_.size() - 1 : recalled_.size();
  textInput_->SetText(last);
  textInput_->SelectAll();
  PutReports(std::move(reports), ends);
}

// An entry is evaluated with ans standing for the value of the newest entry that had one, which
// it then is itself when it has a value.
const Outcome& FormNumora::Evaluate(std::u16string_view entry) {
  const Outcome& outcome = parser_.Parse(entry, answer_);
  answer_ = outcome.AnswerAfter(answer_);
  return outcome;
}

// The window keeps the latest entries for recall, oldest first. An empty entry is not kept, nor
// one too long for the engine: the one holds nothing, the other gives the same error again.
// Returns whether the entry was kept.
bool FormNumora::Keep(std::u16string_view entry) {
  if (entry.empty() || entry.size() > MathParser::kMaxEntryLength) {
    return false;
  }
  if (recalled_.size() == kRecalled) {
    recalled_.pop_front();
  }
  recalled_.emplace_back(entry);
  return true;
}

// Up steps back to the entry before the one shown, Down forward to the one after it, and past the
// newest to an empty box; the entry goes into the input box wholly selected. Neither goes past
// either end of the list. Once the user has changed the box it shows none of the entries, so Up
// gives the newest.
void FormNumora::Recall(bool back) {
  if (textInput_->Edited()) {
    recallAt_ = recalled_.size();
  }
  if (back ? recallAt_ == 0 : recallAt_ >= recalled_.size()) {
    return;
  }
  recallAt_ = back ? recallAt_ - 1 : recallAt_ + 1;
  textInput_->SetText(recallAt_ < recalled_.size() ? std::u16string_view(recalled_[recallAt_])
                                                   : std::u16string_view());
  textInput_->SelectAll();
}

// Command1 counts on from wherever the count stands.
void FormNumora::Command1Click() {
  CountUp();
}

// Command2 evaluates the fixed test expression and reports it as an entry typed and evaluated
// with Enter would be; the input box is left as it is.
void FormNumora::Command2Click() {
  newestAnswer_ = answer_;
  const Outcome& outcome = Evaluate(kTestExpression);
  newestEntry_ = kTestExpression;
  QString report;
  WriteReportOn(outcome, report);
  Newest(outcome);
  const std::vector<qsizetype> end{report.size()};
  PutReports(std::move(report), end);
}

// Each step raises the count by one and writes it on a new line at the end of the output box,
// until the count reaches ten; a count at ten or more writes just its next number. The box then
// shows its end, where the new lines are. The count never passes 32,767: standing there, it
// writes nothing.
void FormNumora::CountUp() {
  if (counter_ == kCounterMax) {
    return;
  }
  QString lines;
  do {
    ++counter_;
    lines += QStringLiteral("\n") + ToQString(DisplayText(Value(counter_), true));
  } while (counter_ < 10);
  if (restAt_ < restOfOutput_.size()) {
    // The count goes after the whole history, so the rest of it goes in first.
    restOfOutput_.remove(0, restAt_);
    restAt_ = 0;
    writingOutput_ = true;
    textOutput_->Append(restOfOutput_);
    writingOutput_ = false;
    outputLength_ += restOfOutput_.size();
    restOfOutput_.clear();
  }
  writingOutput_ = true;
  textOutput_->Append(lines);
  writingOutput_ = false;
  outputLength_ += lines.size();
  if (saver_ != nullptr) {
    saver_->Append(lines);
    SaveSoon();
  }
  textOutput_->verticalScrollBar()->setValue(textOutput_->verticalScrollBar()->maximum());
}

// The report on an entry goes at the end of `reports`, lines ended by LF as the output box holds
// them.
void FormNumora::WriteReportOn(const Outcome& outcome, QString& reports) {
  WriteReport(outcome, "\n", [&reports](const auto piece) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(piece)>, std::string_view>) {
      reports.append(QLatin1String(piece.data(), static_cast<qsizetype>(piece.size())));
    } else {
      reports.append(reinterpret_cast<const QChar*>(piece.data()),
                     static_cast<qsizetype>(piece.size()));
    }
  });
}

// The newest report decides what Copy Result copies: the value of a result, without the blank
// before a value of 0 or more, and nothing after an error report. After an error report the count
// stands at the number of errors plus one.
void FormNumora::Newest(const Outcome& outcome) {
  if (outcome.accepted()) {
    newestValue_ =
        ToQString(BareDisplayText(std::u16string_view(DisplayText(outcome.value, outcome.exact))));
  } else {
    SetCounter(outcome.errors.size() + 1);
    newestValue_.clear();
  }
  copyResult_->setEnabled(!newestValue_.isEmpty());
  showSteps_->setEnabled(true);
}

// Reports go on top of the output box in one write, the last of them newest, above every older
// report and without touching what is already there; the box then shows its top, where the new
// reports are, and nothing in it stays selected, the caret staying where it was. `reports` holds
// them oldest first, each ending where `ends` says; they are put in the newest first in place, so
// that a long text of reports is never held twice while it goes in.
void FormNumora::PutReports(QString reports, const std::vector<qsizetype>& ends) {
  if (ends.size() > 1) {
    // Turned round whole, the reports stand newest first, each turned round, and are turned back
    // one by one.
    QChar* const text = reports.data();
    const qsizetype size = reports.size();
    std::reverse(text, text + size);
    for (std::size_t i = 0; i < ends.size(); ++i) {
      const qsizetype start = i == 0 ? 0 : ends[i - 1];
      std::reverse(text + size - ends[i], text + size - start);
    }
  }
  // What the user changed moves down with the text below the new reports.
  const int before = textOutput_->document()->characterCount();
  writingOutput_ = true;
  textOutput_->Prepend(reports);
  writingOutput_ = false;
  outputLength_ += reports.size();
  if (editFrom_ >= 0) {
    const int moved = textOutput_->document()->characterCount() - before;
    editFrom_ += moved;
    editTo_ += moved;
  }
  if (saver_ != nullptr) {
    saver_->Prepend(reports);
    SaveSoon();
  }
  QTextCursor caret = textOutput_->textCursor();
  if (caret.hasSelection()) {
    caret.clearSelection();
    textOutput_->setTextCursor(caret);
  }
  textOutput_->verticalScrollBar()->setValue(textOutput_->verticalScrollBar()->minimum());
}

// Copy Result puts the value of the newest report on the clipboard, without the blank shown
// before a value of 0 or more; when that report is an error, the clipboard keeps what it held.
void FormNumora::CopyResult() {
  if (!newestValue_.isEmpty()) {
    QGuiApplication::clipboard()->setText(newestValue_);
  }
}

// Show Steps opens the dialog with the newest entry's steps view, or brings it to the front with
// that view; the window's boxes stay as they are, and stay in use beside the dialog.
void FormNumora::ShowSteps() {
  if (!showSteps_->isEnabled()) {
    return;
  }
  if (stepsDialog_ == nullptr) {
    stepsDialog_ = new StepsDialog(this);
  }
  // The steps are worked out when they are asked for, from the newest entry again, which the
  // engine evaluates the same way every time; an Enter does not pay for steps nobody looks at.
  // The token listing keeps showing what it shows.
  parser_.SetListing(nullptr);
  parser_.ParseWithSteps(newestEntry_, stepsDialog_->view(), newestAnswer_);
  parser_.SetListing(&listing_);
  stepsDialog_->Show();
}

// The count holds 16 bits and stops at 32,767 instead of wrapping round.
void FormNumora::SetCounter(std::size_t value) {
  counter_ = static_cast<std::int16_t>(std::min<std::size_t>(value, kCounterMax));
}

}  // namespace numora
