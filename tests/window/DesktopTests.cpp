#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <string>

#include "WindowFixture.h"

namespace numora::test {
namespace {

using DesktopTest = WindowTest;

// The window carries the application's icon, built into the program, in every size a desktop
// asks for, as soon as the event loop has run once; each size is drawn (its middle is opaque),
// not an empty square.
TEST_F(DesktopTest, WindowCarriesTheIconInEverySize) {
  QCoreApplication::processEvents();
  const QIcon icon = form->windowIcon();
  ASSERT_FALSE(icon.isNull());
  const QList<QSize> sizes = icon.availableSizes();
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(sizes.contains(QSize(size, size)));
    const QPixmap pixmap = icon.pixmap(QSize(size, size));
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), QSize(size, size));
    const QImage image = pixmap.toImage();
    EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corner is not transparent";
  }
}

// Ctrl+Q ends the program's event loop with status 0, wherever the focus is in the window.
enum class Focus { kOutput, kInput, kCommand1 };

void PrintTo(Focus focus, std::ostream* os) {
  *os << (focus == Focus::kOutput  ? "output box"
          : focus == Focus::kInput ? "input box"
                                   : "Command1");
}

class QuitTest : public WindowTest, public ::testing::WithParamInterface<Focus> {};

TEST_P(QuitTest, CtrlQEndsTheProgramWithStatusZero) {
  QWidget* focus = GetParam() == Focus::kOutput  ? static_cast<QWidget*>(output)
                   : GetParam() == Focus::kInput ? static_cast<QWidget*>(input)
                                                 : static_cast<QWidget*>(command1);
  focus->setFocus();
  QTimer::singleShot(0, [focus] { QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier); });
  // Should Ctrl+Q do nothing, the loop is ended after a while with another status.
  QTimer stuck;
  stuck.setSingleShot(true);
  QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(3); });
  stuck.start(10000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(stuck.isActive()) << "Ctrl+Q did not end the program";
  EXPECT_EQ(output->Text(), u"") << "Ctrl+Q typed into the box";
}

INSTANTIATE_TEST_SUITE_P(Focus, QuitTest,
                         ::testing::Values(Focus::kOutput, Focus::kInput, Focus::kCommand1),
                         [](const ::testing::TestParamInfo<Focus>& info) {
                           return std::string(info.param == Focus::kOutput  ? "InOutput"
                                              : info.param == Focus::kInput ? "InInput"
                                                                            : "OnCommand1");
                         });

}  // namespace
}  // namespace numora::test
