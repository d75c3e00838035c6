#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>

#include "window/FormNumora.h"
#include "window/TextBox.h"

// Qt texts in failure messages, as text.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace numora::test {

// One thing a user does in the window: Enter on an entry, a click of a button, or typing at the
// start of the output box.
struct Step {
  enum Kind { kEnter, kCommand1, kCommand2, kTypeIntoOutput } kind;
  const char* text = "";
};

inline void PrintTo(const Step& step, std::ostream* os) {
  switch (step.kind) {
    case Step::kEnter:
      *os << step.text;
      break;
    case Step::kCommand1:
      *os << "Command1";
      break;
    case Step::kCommand2:
      *os << "Command2";
      break;
    case Step::kTypeIntoOutput:
      *os << "typing " << step.text << " into the output";
      break;
  }
}

// A freshly started window, shown and active, with its controls found by name as assistive
// tools would find them. Each test's window keeps its history in a folder of its own, which
// starts empty.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(historyFolder.isValid());
    OpenWindow(FormNumora::Options{false, historyFolder.path()});
  }

  // Closes the window there is, if any, and opens a new one with `options`, shown and active.
  void OpenWindow(const FormNumora::Options& options) {
    form.reset();
    form = std::make_unique<FormNumora>(options);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    input = Find<TextBox>("TextInput");
    output = Find<TextBox>("TextOutput");
    debug = Find<TextBox>("TextDebug");
    command1 = Find<QPushButton>("Command1");
    command2 = Find<QPushButton>("Command2");
    ASSERT_TRUE(input && output && debug && command1 && command2);
  }

  template <typename W>
  W* Find(const char* name) const {
    return form->findChild<W*>(QString::fromLatin1(name));
  }

  // The focus starts in the input box, which is empty and shows its prompt as a placeholder.
  void FocusInput() {
    ASSERT_EQ(QApplication::focusWidget(), input);
    ASSERT_TRUE(input->Text().empty());
    ASSERT_EQ(input->placeholderText(), "Enter Expression Here");
  }

  // Types an entry into the input box (replacing the selection) and presses Enter.
  void Evaluate(const QString& typed) {
    if (QApplication::focusWidget() != input) {
      input->setFocus(Qt::OtherFocusReason);
    }
    QTest::keyClicks(input, typed);
    QTest::keyClick(input, Qt::Key_Return);
  }

  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  // Does what the step says, with real key and mouse events.
  void Run(const Step& step) {
    switch (step.kind) {
      case Step::kEnter:
        Evaluate(QString::fromLatin1(step.text));
        break;
      case Step::kCommand1:
        Click(command1);
        break;
      case Step::kCommand2:
        Click(command2);
        break;
      case Step::kTypeIntoOutput:
        output->setFocus();
        QTest::keySequence(output, QKeySequence(QKeySequence::MoveToStartOfDocument));
        QTest::keyClicks(output, QString::fromLatin1(step.text));
        break;
    }
  }

  // Opens the output box's context menu with a right click, as the platform delivers it through
  // the window, and triggers the item `text` from it, which must be offered after the standard
  // editing actions. Returns whether it was offered so and whether it was enabled.
  struct MenuChoice {
    bool offered = false;
    bool enabled = false;
  };
  MenuChoice ChooseFromOutputMenu(const QString& text) {
    MenuChoice choice;
    // The menu runs its own event loop; the choice is made from there.
    QTimer choose;
    choose.setSingleShot(true);
    QObject::connect(&choose, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) {
        return;
      }
      const QList<QAction*> actions = menu->actions();
      const auto copy = std::find_if(actions.begin(), actions.end(), [](QAction* action) {
        return action->text().startsWith(QStringLiteral("&Copy"));
      });
      QAction* chosen = nullptr;
      for (QAction* action : actions) {
        if (action->text() == text) {
          choice.offered =
              copy != actions.end() && actions.indexOf(action) > copy - actions.begin();
          choice.enabled = action->isEnabled();
          chosen = action;
        }
      }
      menu->close();
      if (chosen != nullptr) {
        chosen->trigger();
      }
    });
    choose.start(0);
    const QPoint inWindow = output->viewport()->mapTo(form.get(), QPoint(10, 10));
    QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, inWindow);
    return choice;
  }

  // The selected part of the input box, as text.
  std::u16string InputSelection() const { return input->SelectedText(); }

  QTemporaryDir historyFolder;
  std::unique_ptr<FormNumora> form;
  TextBox* input = nullptr;
  TextBox* output = nullptr;
  TextBox* debug = nullptr;
  QPushButton* command1 = nullptr;
  QPushButton* command2 = nullptr;
};

// Lines joined by CR LF, as the window's texts hold them.
inline std::u16string Lines(std::initializer_list<std::u16string_view> lines) {
  std::u16string text;
  bool first = true;
  for (const auto line : lines) {
    if (!first) {
      text += u"\r\n";
    }
    text += line;
    first = false;
  }
  return text;
}

}  // namespace numora::test
