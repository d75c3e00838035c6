#pragma once

#include <QDialog>
#include <QPlainTextEdit>

#include "engine/StepsView.h"

class QLabel;

namespace numora {

// The read-only text of the Steps dialog. What is copied from it is the view as it is, whole
// lines where the dialog shows them cut short.
class StepsText : public QPlainTextEdit {
  Q_OBJECT

 public:
  StepsText(const StepsView& view, QWidget* parent);

 protected:
  QMimeData* createMimeDataFromSelection() const override;

 private:
  const StepsView& view_;
};

// The dialog that shows how an entry's value came about: its steps view as read-only text that
// can be selected and copied, each line cut at kShownLength characters with "…" (and the dialog
// says so when it cuts one). It stands beside the window, which stays in use, and keeps showing
// the entry it was opened for until it is shown again. Escape closes it.
class StepsDialog : public QDialog {
  Q_OBJECT

 public:
  // How much of a line of the view the dialog shows.
  static constexpr qsizetype kShownLength = 2000;

  explicit StepsDialog(QWidget* parent = nullptr);

  // The view the dialog shows, filled by the window before Show.
  StepsView& view() { return view_; }
  // Shows the view, scrolled to its top, and brings the dialog to the front.
  void Show();

 private:
  StepsView view_;
  QLabel* cutNote_;
  StepsText* text_;
};

}  // namespace numora
