#include <QAbstractButton>
#include <QFont>
#include <QLabel>
#include <QScreen>

#include "WindowFixture.h"

namespace numora::test {
namespace {

// The window's controls, by name.
constexpr const char* kNames[] = {"LabelInput",  "TextInput",  "Command1", "Command2",
                                  "LabelOutput", "TextOutput", "TextDebug"};

class WindowSizeTest : public WindowTest {
 protected:
  QRect At(const char* name) const { return Find<QWidget>(name)->geometry(); }

  // What holds at every size and font: every control inside the window and clear of the others,
  // every caption whole, and the default arrangement: the buttons in a row beside the input box,
  // its label above it, the output box below with its label above it, the token listing beside
  // the output box and as tall as it.
  void ExpectArranged() {
    const QRect client = form->rect();
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      SCOPED_TRACE(kNames[i]);
      const QRect r = At(kNames[i]);
      EXPECT_TRUE(client.contains(r))
          << "at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " in "
          << client.width() << "x" << client.height();
      for (std::size_t j = i + 1; j < std::size(kNames); ++j) {
        // A label stands on its box's top edge, as in the default.
        const QRect other = At(kNames[j]).adjusted(0, j == i + 1 ? 1 : 0, 0, 0);
        EXPECT_FALSE(r.intersects(other)) << "overlaps " << kNames[j];
      }
      auto* control = Find<QWidget>(kNames[i]);
      if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control)) {
        EXPECT_GE(r.width(), control->sizeHint().width());
        EXPECT_GE(r.height(), control->sizeHint().height());
      }
    }
    const QRect in = At("TextInput"), out = At("TextOutput"), debug = At("TextDebug");
    const QRect one = At("Command1"), two = At("Command2");
    EXPECT_LE(At("LabelInput").bottom(), in.top());
    EXPECT_GT(one.left(), in.right());
    EXPECT_EQ(one.top(), in.top());
    EXPECT_EQ(two.top(), one.top());
    EXPECT_GT(two.left(), one.right());
    EXPECT_GT(At("LabelOutput").top(), in.bottom());
    EXPECT_LE(At("LabelOutput").bottom(), out.top());
    EXPECT_EQ(out.left(), in.left());
    EXPECT_EQ(out.width(), in.width());
    EXPECT_GT(debug.left(), out.right());
    EXPECT_EQ(debug.top(), out.top());
    EXPECT_EQ(debug.height(), out.height());
  }

  void ResizeTo(QSize size) {
    form->resize(size);
    QTest::qWait(0);
  }
};

// Given more room than the default, the input and output boxes take the width and the output and
// token listing boxes the height; everything else keeps its size, and the buttons and the token
// listing keep their distance from the boxes.
struct SizeRow {
  const char* name;
  QSize size;
};

void PrintTo(const SizeRow& row, std::ostream* os) {
  *os << row.name;
}

class ResizedTest : public WindowSizeTest, public ::testing::WithParamInterface<SizeRow> {};

TEST_P(ResizedTest, TheBoxesTakeTheExtraRoom) {
  const QSize size = GetParam().size;
  ResizeTo(size);
  ASSERT_EQ(form->size(), size);
  const int wider = size.width() - FormNumora::kClientWidth;
  const int taller = size.height() - FormNumora::kClientHeight;
  EXPECT_EQ(At("TextInput"), QRect(8, 24, 297 + wider, 97));
  EXPECT_EQ(At("TextOutput"), QRect(8, 152, 297 + wider, 305 + taller));
  EXPECT_EQ(At("TextDebug"), QRect(328 + wider, 152, 97, 305 + taller));
  EXPECT_EQ(At("Command1"), QRect(360 + wider, 24, 89, 41));
  EXPECT_EQ(At("Command2"), QRect(472 + wider, 24, 89, 41));
  EXPECT_EQ(At("LabelInput"), QRect(8, 8, 73, 17));
  EXPECT_EQ(At("LabelOutput"), QRect(8, 136, 105, 17));
  ExpectArranged();
}

INSTANTIATE_TEST_SUITE_P(Window, ResizedTest,
                         ::testing::Values(SizeRow{"Wider", {1000, 468}},
                                           SizeRow{"Taller", {711, 800}},
                                           SizeRow{"Larger", {1200, 900}},
                                           SizeRow{"Narrower", {600, 400}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Smaller than its controls need, the window stops at its minimum size, where every control is
// still whole; the boxes keep room for a few characters.
TEST_F(WindowSizeTest, StopsAtWhatItsControlsNeed) {
  ResizeTo({400, 300});
  EXPECT_EQ(form->size(), form->minimumSize().expandedTo({400, 300}));
  ResizeTo({100, 100});
  EXPECT_EQ(form->size(), form->minimumSize());
  EXPECT_LT(form->minimumWidth(), FormNumora::kClientWidth);
  EXPECT_LT(form->minimumHeight(), FormNumora::kClientHeight);
  ExpectArranged();
  const QFontMetrics metrics(output->font());
  EXPECT_GE(output->viewport()->width(), metrics.averageCharWidth() * 10);
  EXPECT_GE(output->viewport()->height(), metrics.lineSpacing() * 2);
  EXPECT_GE(input->viewport()->width(), metrics.averageCharWidth() * 10);
}

// Maximised, the window fills the screen's free area, arranged as at any size.
TEST_F(WindowSizeTest, Maximised) {
  form->showMaximized();
  QTest::qWait(50);
  const QRect available = form->screen()->availableGeometry();
  EXPECT_EQ(form->frameGeometry().size(), available.size());
  EXPECT_EQ(At("TextOutput").bottom(), form->height() - 12);
  EXPECT_EQ(At("Command2").right(), At("TextInput").right() + 256);
  ExpectArranged();
}

// With a larger font every caption fits, the window grows in proportion, and it still opens on
// the screen; the keys work as at the standard font.
TEST_F(WindowSizeTest, AtASixteenPointFont) {
  const QFont standard = QApplication::font();
  QFont large = standard;
  large.setPointSize(16);
  QApplication::setFont(large);
  OpenWindow(FormNumora::Options{true, {}});
  EXPECT_GT(At("Command1").width(), 89);
  EXPECT_TRUE(form->screen()->availableGeometry().contains(form->frameGeometry()))
      << form->frameGeometry().width() << "x" << form->frameGeometry().height() << " at "
      << form->frameGeometry().x() << "," << form->frameGeometry().y();
  ExpectArranged();
  ResizeTo(form->size() + QSize(200, 100));
  ExpectArranged();
  ResizeTo({10, 10});
  ExpectArranged();
  EXPECT_EQ(QApplication::focusWidget(), input);
  Evaluate("6*7");
  EXPECT_EQ(output->Text(), u"6*7\r\n 42\r\n\r\n");
  QApplication::setFont(standard);
}

// However the desktop scales, the window opens within the screen's free area, no smaller than
// its minimum, arranged as at any size. On a screen smaller than the default window (such as the
// offscreen screen at QT_SCALE_FACTOR=2, as the window-at-scale-2 run has it) it opens smaller.
TEST_F(WindowSizeTest, OpensWithinTheScreen) {
  const QRect available = form->screen()->availableGeometry();
  if (qEnvironmentVariable("QT_SCALE_FACTOR") == "2") {
    ASSERT_LT(available.width(), FormNumora::kClientWidth) << "the screen is not a small one";
  }
  if (available.width() >= FormNumora::kClientWidth &&
      available.height() >= FormNumora::kClientHeight) {
    EXPECT_EQ(form->size(), QSize(FormNumora::kClientWidth, FormNumora::kClientHeight));
  } else {
    EXPECT_LE(form->width(), std::max(available.width(), form->minimumWidth()));
    EXPECT_LE(form->height(), std::max(available.height(), form->minimumHeight()));
    EXPECT_LE(form->minimumWidth(), available.width());
    EXPECT_LE(form->minimumHeight(), available.height());
  }
  EXPECT_GE(form->width(), form->minimumWidth());
  EXPECT_GE(form->height(), form->minimumHeight());
  ExpectArranged();
  EXPECT_EQ(QApplication::focusWidget(), input);
}

}  // namespace
}  // namespace numora::test
