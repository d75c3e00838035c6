#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/MathParser.h"
#include "window/TextBox.h"

class QAction;
class QLabel;
class QPushButton;

namespace numora {

class StepsDialog;

// The calculator's window. The user types an expression into the input box and presses Enter;
// the window cleans the entry, has the engine evaluate it and puts a report on top of the output
// box, which keeps every report, newest first. The token listing box shows the tokens of the last
// entry. Command1 counts up into the output box, Command2 evaluates a fixed test expression.
// Ctrl+R copies the value of the newest report, Ctrl+E shows how it came about; Ctrl+Q ends the
// program.
class FormNumora : public QWidget {
  Q_OBJECT

 public:
  // The window's client area in device-independent pixels (10665 x 7020 twips).
  static constexpr int kClientWidth = 711;
  static constexpr int kClientHeight = 468;
  // The expression that Command2 evaluates.
  static constexpr std::u16string_view kTestExpression = u"(3 + 2)*5";

  explicit FormNumora(QWidget* parent = nullptr);

  // The running count that the Enter handler and the error report leave behind and that Command1
  // counts on from.
  std::int16_t counter() const { return counter_; }
  // The text Command2 last handed to the engine, as the engine gave it back; empty before.
  const std::u16string& testExpression() const { return testExpression_; }
  // The faults of the last entry evaluated.
  const ErrorList& errorList() const { return parser_.last().errors; }

 private:
  void Load();
  void TextInputKeyUp(int key);
  void Command1Click();
  void Command2Click();
  void CountUp();
  void PutReport(const Outcome& outcome);
  void SetCounter(std::size_t value);
  void CopyResult();
  void ShowSteps();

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
  StepsView steps_;  // of the newest entry
  std::u16string testExpression_;
  std::int16_t counter_ = 0;
  // The value of the newest report as Copy Result puts it on the clipboard; empty while there is
  // none or the newest report is an error.
  QString newestValue_;
};

}  // namespace numora
