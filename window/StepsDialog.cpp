#include "window/StepsDialog.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include "engine/MathParser.h"
#include "window/TextBox.h"

namespace numora {

// The steps stand one a line, unwrapped, in a fixed-width font, so that a step lines up with the
// one before it.
StepsDialog::StepsDialog(QWidget* parent) : QDialog(parent), text_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("StepsDialog"));
  setWindowTitle(tr("Steps"));
  text_->setObjectName(QStringLiteral("StepsText"));
  text_->setAccessibleName(tr("Steps"));
  text_->setReadOnly(true);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  resize(560, 360);
  // Once closed, the keys go back to the window it was opened over.
  connect(this, &QDialog::finished, this, [this] {
    if (QWidget* owner = parentWidget()) {
      owner->window()->activateWindow();
    }
  });
}

// The view goes into the text line by line, so that a long entry's view is held once, by the text
// itself.
void StepsDialog::Show(const StepsView& view) {
  text_->clear();
  QTextCursor cursor(text_->document());
  cursor.beginEditBlock();
  WriteStepsText(view, u"\n",
                 [&cursor](std::u16string_view piece) { cursor.insertText(ToQString(piece)); });
  cursor.endEditBlock();
  text_->document()->clearUndoRedoStacks();
  text_->moveCursor(QTextCursor::Start);
  text_->setFocus(Qt::OtherFocusReason);
  open();
}

}  // namespace numora
