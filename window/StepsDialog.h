#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace numora {

class StepsView;

// The dialog that shows how the newest entry's value came about: its steps view as read-only
// text that can be selected and copied. Escape closes it.
class StepsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit StepsDialog(QWidget* parent = nullptr);

  // Shows the steps view, scrolled to its top, and opens the dialog over its window.
  void Show(const StepsView& view);

 private:
  QPlainTextEdit* text_;
};

}  // namespace numora
