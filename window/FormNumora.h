#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MathParser.h"
#include "window/History.h"
#include "window/TextBox.h"

class QAction;
class QLabel;
class QPushButton;

namespace numora {

class StepsDialog;

// The calculator's window. The user types an expression into the input box and presses Enter;
// the window has the engine evaluate each line of the box as an entry and puts the reports on top
// of the output box, which keeps every report, newest first. The token listing box shows the
// tokens of the last entry. Up and Down in the input box recall earlier entries. Command1 counts
// up into the output box, Command2 evaluates a fixed test expression. Ctrl+R copies the value of
// the newest report, Ctrl+E shows how it came about; Ctrl+Q ends the program.
//
// The output box and the recall list are kept from one run to the next in a history file, saved
// within a second of every change and when the window closes, and read back when the window opens.
class FormNumora : public QWidget {
  Q_OBJECT

 public:
  // The window's client area in device-independent pixels (10665 x 7020 twips).
  static constexpr int kClientWidth = 711;
  static constexpr int kClientHeight = 468;
  // The expression that Command2 evaluates.
  static constexpr std::u16string_view kTestExpression = u"(3 + 2)*5";
  // How many of the latest entries Up and Down can recall.
  static constexpr std::size_t kRecalled = 1000;

  // How a window keeps its history.
  struct Options {
    // Neither reads nor saves any history.
    bool privateMode = false;
    // The folder of the history file; empty for the application's data location.
    QString historyFolder;
  };
  // The name of the history file in its folder.
  static constexpr char kHistoryFile[] = "history";

  explicit FormNumora(QWidget* parent = nullptr);
  explicit FormNumora(const Options& options, QWidget* parent = nullptr);
  ~FormNumora() override;

  // The history file this window reads and saves; empty in a private window.
  const QString& historyPath() const { return historyPath_; }
  // Whether the whole saved history is in the output box (it comes in a part at a time once the
  // window is shown).
  bool historyInPlace() const {
    return historyStarted_ && !restRead_.valid() && restOfOutput_.isEmpty();
  }

  // The running count that the Enter handler and the error report leave behind and that Command1
  // counts on from.
  std::int16_t counter() const { return counter_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FitToFont();
  int Scaled(int pixels) const;
  void Arrange();
  void OpenWithinScreen();
  void Load();
  void ReadHistory();
  void TakeRestOfHistory(History whole);
  void AppendRestOfHistory();
  void StartEmpty(const QString& fault);
  void TakeNotice(const HistorySaver::Notice& notice);
  void SaveSoon();
  void SaveNow(bool edits);
  void SaveEdit();
  void TextInputKeyUp(int key);
  void Command1Click();
  void Command2Click();
  void CountUp();
  void WriteReportOn(const Outcome& outcome, QString& reports);
  void Newest(const Outcome& outcome);
  void PutReports(QString reports, const std::vector<qsizetype>& ends);
  void SetCounter(std::size_t value);
  void CopyResult();
  void ShowSteps();
  const Outcome& Evaluate(std::u16string_view entry);
  bool Keep(std::u16string_view entry);
  void Recall(bool back);

  TextBox* textInput_;
  TextBox* textOutput_;
  TextBox* textDebug_;
  QPushButton* command1_;
  QPushButton* command2_;
  QLabel* labelInput_;
  QLabel* labelOutput_;
  QAction* copyResult_;
  QAction* showSteps_;
  QAction* quit_;
  StepsDialog* stepsDialog_ = nullptr;  // made when first asked for

  // How much larger than the default the window's measures are for the font, and the smallest
  // width of the input and output boxes and height of the output box.
  double scale_ = 1.0;
  int minColumn_ = 0;
  int minOutput_ = 0;

  TextBoxListing listing_;
  MathParser parser_;
  std::u16string newestEntry_;  // the entry of the newest report, whose steps Show Steps shows
  Answer newestAnswer_;         // what ans stood for in that entry
  Answer answer_;               // what ans stands for in the next entry
  std::int16_t counter_ = 0;
  // The entries Up and Down recall, oldest first, and the one the input box shows (the size of
  // the list when it shows none of them).
  std::deque<std::u16string> recalled_;
  std::size_t recallAt_ = 0;
  // The value of the newest report as Copy Result puts it on the clipboard; empty while there is
  // none or the newest report is an error.
  QString newestValue_;

  // The history: the file, what is left to read of it, the saver, and whether the user has
  // changed the output box since the last change of it was saved.
  QString historyPath_;
  bool historyStarted_ = false;  // whether reading the history has begun
  std::optional<HistoryReader> reader_;
  std::future<History> restRead_;  // the rest of the file, read on its own thread
  QString restOfOutput_;           // read, not yet in the output box
  qsizetype restAt_ = 0;
  std::unique_ptr<HistorySaver> saver_;
  QString saveFault_;     // why the last save failed, empty when it succeeded
  QString damagedAside_;  // where a damaged history file was kept
  QTimer saveTimer_;
  QTimer editTimer_;
  bool writingOutput_ = false;
  bool outputEdited_ = false;
  // The stretch of the output box the user has changed since the last change was saved, in
  // document positions (-1 while there is none), and how long the box's text was as the history
  // counts it (line breaks as one character) before that: only that stretch is saved.
  int editFrom_ = -1;
  int editTo_ = -1;
  qsizetype outputLength_ = 0;
};

}  // namespace numora
