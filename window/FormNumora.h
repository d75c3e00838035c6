#pragma once

#include <QWidget>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MathParser.h"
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

  explicit FormNumora(QWidget* parent = nullptr);

  // The running count that the Enter handler and the error report leave behind and that Command1
  // counts on from.
  std::int16_t counter() const { return counter_; }

 private:
  void Load();
  void TextInputKeyUp(int key);
  void Command1Click();
  void Command2Click();
  void CountUp();
  void WriteReportOn(const Outcome& outcome, QString& reports);
  void Newest(const Outcome& outcome);
  void PutReports(const QString& reports, const std::vector<qsizetype>& ends);
  void SetCounter(std::size_t value);
  void CopyResult();
  void ShowSteps();
  void Keep(std::u16string_view entry);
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

  TextBoxListing listing_;
  MathParser parser_;
  std::u16string newestEntry_;  // the entry of the newest report, whose steps Show Steps shows
  std::int16_t counter_ = 0;
  // The entries Up and Down recall, oldest first, and the one the input box shows (the size of
  // the list when it shows none of them).
  std::deque<std::u16string> recalled_;
  std::size_t recallAt_ = 0;
  // The value of the newest report as Copy Result puts it on the clipboard; empty while there is
  // none or the newest report is an error.
  QString newestValue_;
};

}  // namespace numora
